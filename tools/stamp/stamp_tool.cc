#include "tools/stamp/stamp_tool.h"

#include "launcher/rules/launch_data_format.h"
#include "tools/stamp/command_line.h"
#include "tools/stamp/file_io.h"
#include "tools/stamp/help_text.h"
#include "tools/stamp/launch_tail.h"
#include "tools/stamp/listing.h"
#include "tools/stamp/pe_checksum.h"
#include "tools/stamp/record_check.h"
#include "tools/stamp/records.h"
#include "tools/stamp/version_resource.h"
#include "tools/stamp/signature.h"
#include "zorvu/version.h"

namespace zorvu::stamp {

namespace {

using launch_data::CertificateTable;
using launch_data::CertificateTableKind;
using launch_data::Record;

int Fail(std::FILE* err, int exit_code, const std::string& message) {
  std::fprintf(err, "stamp: %s\n", message.c_str());
  if (exit_code == kExitUsage) std::fputs("Try \"stamp --help\".\n", err);
  return exit_code;
}

// Texts from all sources go into one list before BuildRecords sees them, so a key given both in a
// file and on the command line is refused too.
bool CollectRecords(const Options& options, std::vector<Record>* records, std::string* error) {
  std::vector<RecordText> texts;
  for (const RecordSource& source : options.sources) {
    if (!source.from_file) {
      texts.push_back({source.text, "the command line"});
      continue;
    }
    std::string bytes;
    if (!ReadInputFile(source.text, &bytes, error) ||
        !SplitRecordsFile(bytes, source.text, &texts, error)) {
      return false;
    }
  }
  if (!BuildRecords(texts, records, error)) return false;
  if (records->empty()) {
    // No records would make an all-zero trailer: "no launch data".
    *error = "no records to append: the records files hold none";
    return false;
  }
  return true;
}

// Refusals alone when there are any, else the warnings; false on a refusal.
bool CheckKinds(const std::vector<Record>& records, std::FILE* err) {
  const std::vector<launch_data::Finding> findings = launch_data::CheckLaunchRecords(records);
  bool refused = false;
  // This loop must finish before anything is printed, because a refusal may come last. With a
  // warning, a refusal and another warning, only the refusal is shown and the result is false.
  for (const launch_data::Finding& finding : findings) refused = refused || finding.IsRefusal();
  for (const launch_data::Finding& finding : findings) {
    if (finding.IsRefusal() == refused) {
      std::fprintf(err, "stamp: %s\n", DescribeFinding(finding).c_str());
    }
  }
  return !refused;
}

std::string AlreadyStampedMessage(const std::string& path, const LaunchTail& tail) {
  // Valid only when tail.has_block is set: records then holds at least one entry, which front()
  // needs.
  const Record& first = tail.records.front();
  return path + " already ends in launch data (its first record " +
         QuoteForMessage(first.key + "=" + first.value) + "); give --replace to replace it";
}

std::string SignedMessage(const std::string& path) {
  return path +
         " is signed: its signature would not cover new launch data; give --strip-signature to "
         "remove the signature, then sign the stamped file again";
}

// A signed input is stamped only once its signature is gone, at the user's
// request: stamp first, then sign.
bool Unsigned(const Options& options, std::string* bytes, std::string* error) {
  const CertificateTable table = LocateSignature(*bytes);
  if (table.kind == CertificateTableKind::kNone) return true;
  if (table.kind == CertificateTableKind::kInvalid) {
    *error = InvalidTableMessage(options.launcher, table, bytes->size());
    return false;
  }
  if (!options.strip_signature) {
    *error = SignedMessage(options.launcher);
    return false;
  }
  // The returns above leave only kAtEnd and kNotAtEnd, the kinds StripSignature accepts.
  StripSignature(table, bytes);
  return true;
}

int Stamp(const Options& options, std::FILE* err) {
  std::vector<Record> records;
  std::string error;
  if (!CollectRecords(options, &records, &error)) return Fail(err, kExitRefused, error);
  if (!CheckKinds(records, err)) return kExitRefused;

  std::string bytes;
  if (!ReadInputFile(options.launcher, &bytes, &error) || !Unsigned(options, &bytes, &error)) {
    return Fail(err, kExitRefused, error);
  }
  const LaunchTail tail = InspectTail(bytes, bytes.size());
  if (tail.has_block && !options.replace) {
    return Fail(err, kExitRefused, AlreadyStampedMessage(options.launcher, tail));
  }
  bytes.resize(tail.executable_size);
  bytes += launch_data::EncodeAlignedBlock(records, bytes.size());
  UpdatePeChecksum(&bytes);
  if (!WriteFileReplacing(options.output, bytes, options.launcher, &error)) {
    return Fail(err, kExitRefused, error);
  }
  return kExitOk;
}

const char* SignatureNote(CertificateTableKind kind, bool has_launch_data) {
  if (kind == CertificateTableKind::kNotAtEnd) {
    return "is signed, and data was appended after its signature, which does not cover it";
  }
  return has_launch_data
             ? "is signed; its launch data lies before the signature's certificate table"
             : "is signed";
}

Listing ListingOf(const std::string& bytes, const CertificateTable& table, const LaunchTail& tail) {
  Listing listing;
  listing.launcher_version = ProductVersionOf(bytes);
  listing.is_signed = table.kind != CertificateTableKind::kNone;
  listing.has_launch_data = tail.has_block;
  listing.why_none = tail.why_none;
  for (const Record& record : tail.records) {
    listing.records.push_back({record, IsUnknownKey(tail.records, record.key)});
  }
  return listing;
}

int Print(const Options& options, std::FILE* out, std::FILE* err) {
  std::string bytes;
  std::string error;
  if (!ReadInputFile(options.print_file, &bytes, &error)) return Fail(err, kExitRefused, error);
  const CertificateTable table = LocateSignature(bytes);
  if (table.kind == CertificateTableKind::kInvalid) {
    return Fail(err, kExitRefused, InvalidTableMessage(options.print_file, table, bytes.size()));
  }
  const LaunchTail tail =
      InspectTail(bytes, static_cast<size_t>(launch_data::LaunchDataEnd(table, bytes.size())));
  // A launcher as built is listed; a tail that is not launch data is refused.
  if (!tail.has_block && !tail.nothing_appended) {
    return Fail(err, kExitRefused,
                options.print_file + " carries no launch data: " + tail.why_none);
  }
  const Listing listing = ListingOf(bytes, table, tail);
  std::string text;
  if (!options.json) {
    text = TextListing(listing);
  } else if (!JsonListing(listing, &text, &error)) {
    return Fail(err, kExitRefused, options.print_file + ": " + error);
  }
  // The bytes as made, on every system: no CR added before a line feed.
  SetBinaryMode(out);
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0 ||
      std::ferror(out)) {
    return Fail(err, kExitRefused, "cannot write to standard output");
  }
  // On standard error, so that standard output stays the listing alone.
  if (listing.is_signed) {
    std::fprintf(err, "stamp: %s %s\n", options.print_file.c_str(),
                 SignatureNote(table.kind, listing.has_launch_data));
  }
  return kExitOk;
}

}  // namespace

int RunStampTool(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  Options options;
  std::string error;
  if (!ParseCommandLine(args, &options, &error)) return Fail(err, kExitUsage, error);
  switch (options.mode) {
    case Mode::kHelp:
      std::fputs(kHelpText, out);
      return kExitOk;
    case Mode::kVersion:
      std::fputs("stamp " ZORVU_VERSION "\n", out);
      return kExitOk;
    case Mode::kPrint:
      return Print(options, out, err);
    case Mode::kStamp:
      break;
  }
  return Stamp(options, err);
}

}  // namespace zorvu::stamp
