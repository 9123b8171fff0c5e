// What a control is for, in one place for the three ways a person finds out:
// the tooltip under the mouse, and the name and description a screen reader
// speaks.
#pragma once

#include <QString>
#include <QWidget>

inline void Describe(QWidget* control, const QString& name, const QString& description) {
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
    control->setToolTip(description);
}
