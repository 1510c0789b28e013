#include "loaders/UnifileFileParse.h"

#include <utility>

#include "loaders/SRecordFileSource.h"
#include "loaders/tables/TraceFileAppender.h"
#include "loaders/tables/UnifileParser.h"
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
    RegularFile opened = OpenRegularFile(path);
    if (!opened.file) {
        trace.Error("Can't open the file " + path);
        return parse;
    }
    SRecordFileSource source(opened.file.get());
    parse.table = UnifileParser::Parse(source, trace);
    return parse;
}
