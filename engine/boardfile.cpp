#include "boardfile.h"

#include <cstdio>

bool ParseBoardText(std::string_view text, EditGrid& drawing, std::string& error) {
    drawing = EditGrid{};
    int line = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(pos, end - pos);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        for (size_t col = 0; col < row.size(); ++col) {
            const unsigned char ch = static_cast<unsigned char>(row[col]);
            if (ch == 'X' || ch == ' ') continue;
            if (ch != '.') {
                char shown[16];
                if (ch >= 0x21 && ch < 0x7f)
                    std::snprintf(shown, sizeof shown, "'%c'", ch);
                else
                    std::snprintf(shown, sizeof shown, "byte 0x%02X", ch);
                error = "line " + std::to_string(line + 1) + ", column " + std::to_string(col + 1) +
                        ": unexpected character " + shown + " (use '.' for a square, 'X' or a blank for none)";
                return false;
            }
            if (col >= static_cast<size_t>(MaxBoardSide)) {
                error = "line " + std::to_string(line + 1) + ": board is wider than " + std::to_string(MaxBoardSide) +
                        " columns";
                return false;
            }
            if (line >= MaxBoardSide) {
                error = "line " + std::to_string(line + 1) + ": board is taller than " + std::to_string(MaxBoardSide) +
                        " rows";
                return false;
            }
            drawing.Cells[col][line] = 1;
        }
        ++line;
        pos = end + 1;
    }
    return true;
}
