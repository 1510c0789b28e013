#include "loaders/UnifileFileParse.h"

#include <sys/types.h>

#include <cstdio>
#include <utility>

#include "loaders/SRecordFileSource.h"
#include "loaders/tables/TraceFileAppender.h"
#include "loaders/tables/UnifileParser.h"
#include "message/TextHelpers.h"
#include "platform/RegularFile.h"

namespace {

class KeptTraceOutput final : public UnifileTraceOutput {
  public:
    explicit KeptTraceOutput(std::vector<std::string>& windowLines) : windowLines_(windowLines) {}
    void AppendWindowLine(const std::string& line) override { windowLines_.push_back(line); }
    bool AppendFileLine(const std::string& path, const std::string& line) override {
        return TraceFileAppender::Append(path, line);
    }

  private:
    std::vector<std::string>& windowLines_;
};

}  // namespace

UnifileFileParse UnifileFileParse::Run(const std::string& path, const UnifileTraceSettings& settings,
                                       UnifileTrace::LocalClock localNow) {
    UnifileFileParse parse;
    KeptTraceOutput output(parse.windowLines);
    UnifileTrace trace(settings, output, std::move(localNow));
    trace.User(FormatString("Process input hex file %s", path.c_str()));
    RegularFile opened = OpenRegularFile(path);
    FILE* file = opened.file.get();
    if (!file) {
        trace.Error(
            FormatString("Unable to open file '%s'. Please correct this and restart...", path.c_str()));
        return parse;
    }
    const off_t size = fseeko(file, 0, SEEK_END) == 0 ? ftello(file) : off_t(-1);
    if (size < 0 || fseeko(file, 0, SEEK_SET) != 0) {
        trace.Error(FormatString(
            "Unable to determine the size of file %s, please specify another and restart...", path.c_str()));
        return parse;
    }
    if (size == 0) {
        trace.Error(FormatString("File '%s' is empty, please specify another and restart...", path.c_str()));
        return parse;
    }
    SRecordFileSource source(file);
    parse.table = UnifileParser::Parse(source, trace);
    parse.parsed = true;
    return parse;
}
