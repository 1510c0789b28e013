#pragma once
// RNXCMP's crx2rnx and rnx2crx, the Compact RINEX tools archives and processing centres use,
// built from their published sources into the build tree, so tests can check our compact files
// against them. The sources are looked for in $RNXCMP_SOURCE_DIR, else beside the checkout in
// ../shared/peers/rnxcmp; a checkout without them has no tools (the tests skip).

#include <functional>
#include <string>

#include "logtools/rinex/RinexTypes.h"
#include "tests/support/TempDirectory.h"

class RnxcmpTools {
  public:
    // Builds the tools once per process (again only when a source is newer than its program).
    // Available() is false with the reason in Missing() when the sources are not there; a failed
    // build leaves both programs empty with its reason in BuildError().
    static const RnxcmpTools& Get();

    bool Available() const { return missing_.empty() && buildError_.empty(); }
    const std::string& Missing() const { return missing_; }
    const std::string& BuildError() const { return buildError_; }
    // rnx2crx's path (empty when not Available()).
    const std::string& Rnx2crx() const { return rnx2crx_; }

    // The RINEX text crx2rnx restores from compact; false with its messages in error.
    bool Restore(const std::string& compact, std::string& rinex, std::string& error) const;
    // The Compact RINEX text rnx2crx makes of rinex; false with its messages in error.
    bool Compress(const std::string& rinex, std::string& compact, std::string& error) const;

  private:
    RnxcmpTools();
    bool Run(const std::string& program, const std::string& input, const std::string& inputName,
             std::string& output, std::string& error) const;

    std::string missing_;
    std::string buildError_;
    std::string crx2rnx_;
    std::string rnx2crx_;
};

// In a test: skips it with the reason when the sources are not there, fails it when they do not
// build.
#define SKIP_WITHOUT_RNXCMP()                                            \
    do {                                                                 \
        const RnxcmpTools& rnxcmp = RnxcmpTools::Get();                  \
        if (!rnxcmp.Missing().empty()) GTEST_SKIP() << rnxcmp.Missing(); \
        ASSERT_TRUE(rnxcmp.BuildError().empty()) << rnxcmp.BuildError(); \
    } while (false)

// Text as RNXCMP writes it back: LF line ends and no blanks at the end of a line.
std::string RnxcmpComparable(const std::string& text);

// Empty when crx2rnx restores compact to rinex, and our test decoder restores what rnx2crx makes
// of rinex to rinex (both as RNXCMP keeps text); else the first line that differs or the tool's
// messages.
std::string RnxcmpDisagreement(const std::string& rinex, const std::string& compact);
// The same for the observation files a RINEX 3.05 conversion writes plain and with Compact
// RINEX, of the job makeJob fills for a fresh folder.
std::string RnxcmpDisagreementOfConversions(
    const std::function<RinexJobParams(const TempDirectory&)>& makeJob);
