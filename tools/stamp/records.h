// The records a stamp run appends: taken from the command line and from
// records files, checked so that the launcher reads back exactly them.
#ifndef TOOLS_STAMP_RECORDS_H_
#define TOOLS_STAMP_RECORDS_H_

#include <string>
#include <vector>

#include "launcher/rules/launch_data_format.h"

namespace zorvu::stamp {

// One record as the user wrote it, and where ("the command line",
// "hello.records line 3") for messages.
struct RecordText {
  std::string text;
  std::string origin;
};

// Why the launcher could not read the record back as given; empty when it can.
std::string RecordProblem(const launch_data::Record& record);

// Splits each text at its first "=" and checks it, then checks that no key
// repeats. Stops at the first refusal, with a message naming the record.
bool BuildRecords(const std::vector<RecordText>& texts, std::vector<launch_data::Record>* records,
                  std::string* error);

// A records file: one record a line, ended by LF or CR LF; empty lines are
// skipped and a leading UTF-8 byte order mark is dropped. A CR anywhere else
// is refused: such a value must come from the command line.
bool SplitRecordsFile(const std::string& bytes, const std::string& file_name,
                      std::vector<RecordText>* texts, std::string* error);

// The text with NUL, control bytes, '"', '\' and (in text that is not UTF-8)
// bytes above 127 escaped, between double quotes.
std::string QuoteForMessage(const std::string& text);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_RECORDS_H_
