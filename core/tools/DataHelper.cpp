/*
 * Cuts text into lines and walks each line character by character, with one flag telling plain
 * cells from quoted ones.
 */
#include "core/tools/DataHelper.h"

namespace {

std::vector<std::string> ReadLine(std::string_view line) {
    std::vector<std::string> cells;
    std::string run;
    bool quoteOpen = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoteOpen) {
            // Tested before the separator, so a '|' between quotes stays part of the cell.
            if (c == DataHelper::breaket) {
                cells.push_back(run);
                run.clear();
                quoteOpen = false;
            } else {
                run.push_back(c);
            }
        } else if (c == DataHelper::breaket) {
            // Whatever came before an opening quote is not part of the cell.
            quoteOpen = true;
            run.clear();
        } else if (c == DataHelper::columnsDevider) {
            cells.push_back(run);
            run.clear();
        } else {
            run.push_back(c);
            // The last plain cell has no separator after it, so it is stored here: "a|b" gives two
            // cells, "a|" only one.
            if (i + 1 == line.size()) {
                cells.push_back(run);
            }
        }
    }
    return cells;
}

} // namespace

std::vector<std::vector<std::string>> DataHelper::ReadCSV(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::size_t lineStart = 0;
    while (true) {
        const std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            // The rest after the last newline is a row too, so empty text gives one row without
            // cells.
            rows.push_back(ReadLine(text.substr(lineStart)));
            break;
        }
        rows.push_back(ReadLine(text.substr(lineStart, lineEnd - lineStart)));
        lineStart = lineEnd + 1;
    }
    return rows;
}
