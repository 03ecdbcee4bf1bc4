// The headless trace read back as a table with named columns.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Turns a comma-separated file into cells of text that a test looks up by row index and column
// name. ReadTrace passes each line through SplitCsvLine, the first becoming the header and the
// rest the rows. Text is parsed to a number only when asked for.
struct TraceTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    std::size_t Column(const std::string& name) const {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return i;
        // Marks the test failed without stopping it, so the lookup goes on with column 0.
        ADD_FAILURE() << "no trace column " << name;
        return 0;
    }
    // at() throws when the row is out of range or has fewer cells than the header.
    const std::string& Text(std::size_t row, const std::string& name) const { return rows.at(row).at(Column(name)); }
    double Number(std::size_t row, const std::string& name) const { return std::stod(Text(row, name)); }
    float Float(std::size_t row, const std::string& name) const { return std::stof(Text(row, name)); }
};

inline std::vector<std::string> SplitCsvLine(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, ',');) out.push_back(f);
    // getline gives no field after a final comma: "a,b," yields two, and this adds the empty
    // third.
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

inline TraceTable ReadTrace(const std::string& path) {
    TraceTable t;
    std::ifstream in(path);
    std::string line;
    // A file that is empty or can't be opened gives an empty table, not an error.
    if (std::getline(in, line)) t.header = SplitCsvLine(line);
    while (std::getline(in, line)) t.rows.push_back(SplitCsvLine(line));
    return t;
}
