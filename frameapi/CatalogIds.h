#pragma once
// The main window's ids by name: menu commands, view ids (the string ids of the views' titles),
// tool ids (the command ids the tool dialogs are registered under), "Views" pane groups and
// items, and images. ViewToolCatalog puts the view and tool ones together, one row each.

namespace CommandId {
inline constexpr int kExit = 57665;
inline constexpr int kAbout = 57664;
inline constexpr int kUserGuide = 32847;
inline constexpr int kTechnicalReference = 32878;
inline constexpr int kInputTerminal = 32869;
inline constexpr int kViewEditProfile = 32867;
inline constexpr int kDataLogging = 32870;
inline constexpr int kConnections = 32865;
inline constexpr int kPreferences = 32864;
inline constexpr int kStatusBar = 59393;
inline constexpr int kCloseAll = 32831;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditUndo = 57643;
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;
// "Detailed Views"
inline constexpr int kViewPvt = 32880;
inline constexpr int kViewHelioray = 32881;
inline constexpr int kViewChannelStatus = 32873;
inline constexpr int kViewMeasurements = 32874;
inline constexpr int kViewReceiverOptions = 32866;
inline constexpr int kViewSkyplot = 32876;
inline constexpr int kViewNmea = 32875;
inline constexpr int kViewRawData = 32877;
// The charts, in "Detailed Views"
inline constexpr int kViewChartCn0 = 32900;
inline constexpr int kViewChartSkyTrails = 32901;
inline constexpr int kViewChartSkyMap = 32902;
inline constexpr int kViewChartPosition = 32903;
inline constexpr int kViewChartDop = 32904;
// "Post Processing"
inline constexpr int kToolDataParsing = 32871;
inline constexpr int kToolSimulation = 32829;
inline constexpr int kToolAlmanac = 32828;
inline constexpr int kToolRinex = 32830;
// "Receiver Setup"
inline constexpr int kToolQuickStart = 32822;
inline constexpr int kToolNavigationModes = 32823;
inline constexpr int kToolRadio = 32824;
inline constexpr int kToolBatteries = 32825;
inline constexpr int kToolNtripClient = 32826;
inline constexpr int kToolBaseStation = 32827;
inline constexpr int kToolChartsFromLog = 32905;
}  // namespace CommandId

namespace ViewId {
inline constexpr int kDashboard = 50008;
inline constexpr int kPvt = 50112;
inline constexpr int kHelioray = 50133;
inline constexpr int kChannelStatus = 50109;
inline constexpr int kMeasurements = 50108;
inline constexpr int kReceiverOptions = 50134;
inline constexpr int kSkyplot = 50135;
inline constexpr int kNmea = 50115;
inline constexpr int kRawData = 50136;
inline constexpr int kChartCn0 = 50140;
inline constexpr int kChartSkyTrails = 50141;
inline constexpr int kChartSkyMap = 50142;
inline constexpr int kChartPosition = 50143;
inline constexpr int kChartDop = 50144;
}  // namespace ViewId

namespace ToolId {
inline constexpr int kDataParsing = 51010;
inline constexpr int kSimulation = 51008;
inline constexpr int kAlmanac = 51007;
inline constexpr int kRinex = 51009;
inline constexpr int kQuickStart = 51011;
inline constexpr int kNavigationModes = 51012;
inline constexpr int kRadio = 51013;
inline constexpr int kBatteries = 51014;
inline constexpr int kNtripClient = 51015;
inline constexpr int kBaseStation = 51016;
inline constexpr int kChartsFromLog = 51017;
}  // namespace ToolId

// "Views" pane group captions (string ids) and items (their captions are the strings of the ids).
namespace TaskItemId {
inline constexpr int kGroupDetailedViews = 7610;
inline constexpr int kGroupPostProcessing = 7611;
inline constexpr int kGroupReceiverSetup = 7599;
inline constexpr int kPvt = 7612;
inline constexpr int kHelioray = 7613;
inline constexpr int kChannelStatus = 7614;
inline constexpr int kMeasurements = 7615;
inline constexpr int kReceiverOptions = 7616;
inline constexpr int kSkyplot = 7617;
inline constexpr int kNmea = 7618;
inline constexpr int kRawData = 7619;
inline constexpr int kDataParsing = 7620;
inline constexpr int kSimulation = 7621;
inline constexpr int kAlmanac = 7601;
inline constexpr int kRinex = 7622;
inline constexpr int kQuickStart = 7623;
inline constexpr int kNavigationModes = 7631;
inline constexpr int kRadio = 7632;
inline constexpr int kBatteries = 7633;
inline constexpr int kNtripClient = 7634;
inline constexpr int kBaseStation = 7635;
inline constexpr int kChartCn0 = 7640;
inline constexpr int kChartSkyTrails = 7641;
inline constexpr int kChartSkyMap = 7642;
inline constexpr int kChartPosition = 7643;
inline constexpr int kChartDop = 7644;
inline constexpr int kChartsFromLog = 7645;
// Images of the task panel's strip that belong to no item.
inline constexpr int kSpareImage1 = 4004;
inline constexpr int kSpareImage2 = 4009;
}  // namespace TaskItemId

// Image ids the tool dialogs are registered with (kept in their items, shown nowhere).
namespace ToolImageId {
inline constexpr int kQuickStart = 205;
inline constexpr int kPlayback = 206;
inline constexpr int kRinex = 207;
inline constexpr int kNavigationModes = 208;
inline constexpr int kRadio = 209;
inline constexpr int kBatteries = 210;
inline constexpr int kNtripClient = 211;
inline constexpr int kBaseStation = 212;
inline constexpr int kDataParsing = 214;
}  // namespace ToolImageId

// Title string of the main window.
namespace StringId {
inline constexpr int kTitle = 52187;
}  // namespace StringId
