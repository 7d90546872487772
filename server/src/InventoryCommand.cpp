/*
 * Implements the "inventory" command line: it opens the storage named by --db and either imports a
 * CSV file into it or exports its records as CSV. Import checks the header, registers every column
 * as a field, then inserts each row as a new record or merges it into the record with the same
 * nHost. Export writes one column per stored field in the storage's order and one row per record,
 * either to standard output or through a temporary file renamed into place.
 */
#include "Args.h"
#include "Commands.h"
#include "CsvTable.h"
#include "InventoryService.h"
#include "LedgerStorage.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace ledger {

namespace {

constexpr size_t kMaxCsv = 512u << 20;

int Usage(const std::string &error)
{
    std::cerr << "nodeledger-lite: " << error
              << "\nusage: nodeledger-lite inventory import FILE.csv --db DB\n"
                 "       nodeledger-lite inventory export [FILE.csv] --db DB\n";
    // Exit code 2 marks a usage error, apart from 1 for failures while running.
    return 2;
}

// Field names travel as INI names: letters, digits and "_" only.
bool IsFieldName(const std::string &name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_')
            return false;
    return true;
}

int Import(TLedgerStorage &storage, const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "nodeledger-lite: cannot read " << file << "\n";
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > kMaxCsv) {
        std::cerr << "nodeledger-lite: " << file << " is larger than 512 MiB\n";
        return 1;
    }
    std::vector<TCsvRow> rows;
    std::string error;
    if (!ParseCsv(text, rows, error) || rows.empty()) {
        std::cerr << "nodeledger-lite: " << file << ": " << (error.empty() ? "no header row" : error) << "\n";
        return 1;
    }
    const TCsvRow &header = rows.front();
    int hostColumn = -1;
    for (size_t c = 0; c < header.size(); ++c) {
        if (!IsFieldName(header[c])) {
            std::cerr << "nodeledger-lite: " << file << ": bad field name in column " << c + 1 << "\n";
            return 1;
        }
        // The name column is found without regard to case; if several columns match, the last one
        // wins.
        if (EqualsNoCase(header[c], "nHost"))
            hostColumn = int(c);
    }
    if (hostColumn < 0) {
        std::cerr << "nodeledger-lite: " << file << ": no column nHost names the records\n";
        return 1;
    }
    // Fields are registered before any row is stored, so every header column exists when records
    // are written.
    for (const std::string &name : header)
        storage.AddField(name, name); // a known field keeps its caption
    size_t added = 0, updated = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
        const TCsvRow &row = rows[r];
        // Row numbers in messages count the header as row 1; a short row lacking the nHost cell is
        // skipped like one with an invalid name.
        if (size_t(hostColumn) >= row.size() || !TInventoryService::IsRecordName(row[size_t(hostColumn)])) {
            std::cerr << "nodeledger-lite: " << file << ": row " << r + 1 << " has no valid nHost; skipped\n";
            continue;
        }
        TInvRecord record{row[size_t(hostColumn)], {}};
        // Cells past the header's width are dropped and missing trailing cells are simply not set;
        // the LastUpdate column is never copied.
        for (size_t c = 0; c < header.size() && c < row.size(); ++c)
            if (!EqualsNoCase(header[c], "LastUpdate"))
                SetPair(record.fields, header[c], row[c]);
        // InsertRecord fails when the name already exists, so the row is merged instead; a second
        // row with the same nHost therefore counts as an update, and a failed merge is counted
        // nowhere.
        if (storage.InsertRecord(record))
            ++added;
        else if (storage.MergeRecord(record.name, record.fields))
            ++updated;
    }
    std::cout << added << " records added, " << updated << " updated\n";
    return 0;
}

int Export(TLedgerStorage &storage, const std::optional<std::string> &file)
{
    std::ostringstream out;
    TCsvRow header;
    for (const auto &field : storage.Fields())
        header.push_back(field.first);
    out << CsvLine(header);
    for (const TInvRecord &record : storage.Records()) {
        TCsvRow row;
        for (const std::string &name : header) {
            const std::string *value = FindPair(record.fields, name);
            // A field a record lacks is exported as an empty cell, so every row has the header's
            // width.
            row.push_back(value ? *value : std::string());
        }
        out << CsvLine(row);
    }
    if (!file) {
        std::cout << out.str();
        return std::cout.good() ? 0 : 1;
    }
    // Written whole under another name, then renamed: a failed export leaves no half file.
    std::string temp = *file + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << out.str();
        if (!f.flush()) {
            std::cerr << "nodeledger-lite: cannot write " << temp << "\n";
            return 1;
        }
    }
    if (std::rename(temp.c_str(), file->c_str()) != 0) {
        std::cerr << "nodeledger-lite: cannot write " << *file << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int RunInventory(int argc, char **argv)
{
    TArgs args;
    std::string error;
    if (!args.Parse(argc, argv, 2, {"db"}, {}, error))
        return Usage(error);
    const auto &words = args.Words();
    if (!args.Value("db") || words.empty())
        return Usage("inventory needs a verb and --db");
    try {
        std::unique_ptr<TLedgerStorage> storage = OpenStorage(*args.Value("db"));
        // Any other word count, such as import without a file, falls through to the usage error.
        if (words[0] == "import" && words.size() == 2)
            return Import(*storage, words[1]);
        if (words[0] == "export" && words.size() <= 2)
            return Export(*storage, words.size() == 2 ? std::optional(words[1]) : std::nullopt);
        return Usage("unknown inventory verb");
    } catch (const std::exception &e) {
        // Errors thrown while opening or using the storage are reported as one line and exit with
        // 1.
        std::cerr << "nodeledger-lite: " << e.what() << "\n";
        return 1;
    }
}

} // namespace ledger
