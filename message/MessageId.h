#pragma once
// Which frame a packet is, by the name the receiver gives it, and which part of the receiver's
// state it speaks of. MessageRegistry maps a name to both.

enum class MessageId {
    kUnknown,  // a name the registry does not list: NMEA, raw bytes, other frames
    // Binary frames.
    kPvt1b,
    kPvt2b,
    kMeas1b,
    kMeas2b,
    kMeas3b,
    kChannelStatus1b,
    kCorrectionSatelliteList1b,
    kCorrectionStatus1b,
    kCorrectionEcho,
    kCodeNavStatus1b,
    kPhaseNavStatus1b,
    kNavConfig1b,
    kRtkStatus1b,
    kRtkStatus2b,
    kMovingBaseRtk1b,
    kRtkRadioStatus1b,
    kAlmanac1b,
    kEphemeris1b,
    // Text replies and reports.
    kOk,
    kPing,
    kPortPing,
    kVersion,
    kIoBoardVersion,
    kProductInfo,
    kProcessRate,
    kAntennaHeight,
    kEngineMode,
    kRtkTimeout,
    kCorrectionTimeout,
    kRtkMode,
    kBatteryStatus,
    kPowerAlarmLevel,
    kRadioStatus,
    kSetPosition,
    kDefineCorrectionSatellite,
    kOutput,
    kQuickStartStatus,
    kCorrectionMode,
    kProfileList,
    kProfileInUse,
    kProfileBegin,
    kProfileEnd,
    kDbAlert,
    kPanicAlert,
};

// The part of the receiver's state a frame updates.
enum class ReceiverTopic {
    kPositionVelocity,
    kMeasurements,
    kChannelStatus,
    kSatellites,
    kNavigationStatus,
    kRtkStatus,
    kBattery,
    kReply,
    kOther,
};
