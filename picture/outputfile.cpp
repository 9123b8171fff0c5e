/*
 * Carries what Qt code writes over to a ReplacingFile, with paths encoded for the file system and
 * its error texts turned into QStrings. The device is open only between a successful Open and the
 * next Commit or Discard; destroying it discards too.
 */
#include "outputfile.h"

#include <QFile>

namespace {

QString LocalText(const std::string& reason) { return QString::fromLocal8Bit(reason.c_str()); }

}  // namespace

QString SystemReason(int error) { return LocalText(::ErrorText(error)); }

OutputFile::OutputFile(const QString& path) : file_(QFile::encodeName(path).toStdString()) {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(QString& reason) {
    Discard();
    std::string why;
    if (!file_.Open(why)) {
        reason = LocalText(why);
        return false;
    }
    // Opened only once the file is, so isOpen() vouches for both. Unbuffered, so each write
    // reaches file_ at once and Failed() is current.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

qint64 OutputFile::writeData(const char* data, qint64 size) {
    if (!isOpen()) return -1;
    file_.Write(data, static_cast<size_t>(size));
    // Told "done" even after a failure: the failure is reported by Commit.
    return size;
}

bool OutputFile::Commit(QString& reason) {
    if (isOpen()) QIODevice::close();
    std::string why;
    if (file_.Commit(why)) return true;
    reason = LocalText(why);
    return false;
}

void OutputFile::Discard() {
    if (isOpen()) QIODevice::close();
    file_.Discard();
}

bool OutputFile::Probe(const QString& path, QString& reason) {
    std::string why;
    if (ReplacingFile::Probe(QFile::encodeName(path).toStdString(), why)) return true;
    reason = LocalText(why);
    return false;
}
