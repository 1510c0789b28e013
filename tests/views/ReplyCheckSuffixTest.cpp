// Every reply the views read gives the same values with a check suffix as without it: the lines
// of a profile listing ("[PROCESSRATE]10,10*9518") reach the views under the replies' names.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/CheckSuffixReaders.h"
#include "views/DashboardReplies.h"
#include "views/FirmwareVersionTable.h"
#include "views/NmeaRateModel.h"
#include "views/PvtViewModel.h"
#include "views/UserSatelliteForm.h"

namespace {

TEST(ReplyCheckSuffixTest, EachViewReadsTheSameValuesWithACheckSuffix) {
    // Each entry pairs a reply with a reader that joins the values it gets into one string.
    // ExpectSameValuesWithCheckSuffix compares what the reader returns with and without a check
    // suffix.
    ExpectSameValuesWithCheckSuffix({
        {"[PROCESSRATE]10,10\r\n",
         [](const std::string& reply) {
             // A new model for each reading, so the first reading leaves nothing behind for the
             // second.
             PvtViewModel model;
             model.ApplyProcessRate(reply);
             // Both rates joined with a bar, so a change in either one shows.
             return model.Texts().position.navigationRate + "|" + model.Texts().position.measurementRate;
         }},
        {"[ANTENNAHEIGHT]ON,1520,85,120\r\n",
         [](const std::string& reply) {
             PvtViewModel model;
             model.ApplyAntennaHeight(reply);
             const PvtPaneTexts::Antenna& a = model.Texts().antenna;
             return a.phaseCenterHeight + "|" + a.slantRange + "|" + a.radiusAntennaBody;
         }},
        {"[HELIORAYMODE]GNSS\r\n",
         [](const std::string& reply) {
             PvtViewModel model;
             model.ApplyEngineMode(reply);
             const PvtPaneTexts::NavigationStatus& s = model.Texts().navigationStatus;
             // Reads the mode back through EngineModeText from the two flags the reply set.
             return std::string(PvtViewModel::EngineModeText(s.gpsModeEnabled, s.gnssModeEnabled));
         }},
        {"[RTKMODE]ROVER,FIXED\r\n",
         [](const std::string& reply) { return DashboardReplies::ReadRtkMode(reply).text; }},
        {"[RTKMODE]BASEFIXED\r\n",
         [](const std::string& reply) { return DashboardReplies::ReadRtkMode(reply).text; }},
        {"[BATSTAT]EXT,0,12.1,7.9,30,GOOD,8.0,-5,LOW\r\n",
         [](const std::string& reply) {
             // The state for the second battery, as its enum number.
             return std::to_string(
                 int(DashboardReplies::BatteryStateOf(ParseBatteryLine(reply), DashboardReplies::kBattery2)));
         }},
        {"[VERSION]NAV, 2.3.1\r\n",
         [](const std::string& reply) {
             FirmwareVersionTable table;
             // substr(9) drops the nine characters of [VERSION]. A line that does not split leaves
             // the table empty, so the version read back shows that too.
             if (const std::optional<VersionLine> line = SplitVersionLine(reply.substr(9)))
                 table.Apply(*line);
             return table.VersionOf("NAV");
         }},
        {"[OUTPUT]NMEAGGA,ONTIME,0.2\r\n",
         [](const std::string& reply) {
             NmeaRateModel model;
             // The NMEAGGA listing line sets the rate of the $GPGGA row in the regular table, read
             // back as a whole number. No such row gives an empty string.
             model.TakeListingLine(reply);
             for (const NmeaRateTable::Row& row : model.Regular().Rows())
                 if (row.sentenceId == "$GPGGA") return std::to_string(int(row.rate));
             return std::string();
         }},
        {"[DEFINEHRSAT]DEFINE,620,1545.5\r\n",
         [](const std::string& reply) {
             UserSatelliteForm form;
             UserSatelliteForm::Edits edits;
             // The define reply fills the satellite id and frequency edits, and both go into the
             // result.
             form.ApplyDefineReply(reply, &edits);
             return edits.satelliteId + "|" + edits.frequency;
         }},
    });
}

}  // namespace
