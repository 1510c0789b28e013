#pragma once

#include <QString>

class ConnectionDialogControl;

// What the connection, profile and loader dialogs ask of the frame about the receiver link: the
// stored connection settings, the network link last opened, and the connection dialog's control.
class ConnectionHost {
  public:
    virtual ~ConnectionHost() = default;
    // A stored setting (CONNECT_* index), read fresh from the profile.
    virtual QString GetConnectionSetting(int index) = 0;
    virtual void SetConnectionSetting(int index, const QString& value) = 0;
    virtual void SaveConnectionSettings() = 0;
    virtual void LoadConnectionSettings() = 0;
    // The network input's configuration and socket kind, as the connection dialog opened it.
    virtual void SetEthernetSettings(const QString& settings) = 0;
    virtual QString GetEthernetSettings() const = 0;
    virtual void SetEthernetTcp(bool tcp) = 0;
    virtual bool IsEthernetTcp() const = 0;
    // Selects the rate in the connection dialog when it lists it.
    virtual void SetBaudRate(int baud) = 0;
    // The connection dialog's control; null until the dialog exists.
    virtual ConnectionDialogControl* GetConnectionControl() const = 0;
};
