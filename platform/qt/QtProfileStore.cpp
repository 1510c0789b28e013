#include "platform/qt/QtProfileStore.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace {

const char kOrganisation[] = "Korvex Technology";

QString Key(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + '/' + QString::fromStdString(key);
}

}  // namespace

QtProfileStore::QtProfileStore(const QString& filePath) : path_(filePath) {}

QString QtProfileStore::DefaultPath(const QString& programName) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + kOrganisation +
           '/' + programName + ".ini";
}

std::string QtProfileStore::GetString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const {
    const QVariant value = QSettings(path_, QSettings::IniFormat).value(Key(section, key));
    if (!value.isValid()) return defaultValue;
    // A hand-edited line with unquoted commas reads back as a list.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(',').toStdString();
    return value.toString().toStdString();
}

int QtProfileStore::GetInt(const std::string& section, const std::string& key, int defaultValue) const {
    const QVariant value = QSettings(path_, QSettings::IniFormat).value(Key(section, key));
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

bool QtProfileStore::WriteString(const std::string& section, const std::string& key,
                                 const std::string& value) {
    return Write(section, key, QString::fromStdString(value));
}

bool QtProfileStore::WriteInt(const std::string& section, const std::string& key, int value) {
    return Write(section, key, value);
}

// A QSettings per call: its error status never clears, so one failed write would fail every later one.
bool QtProfileStore::Write(const std::string& section, const std::string& key, const QVariant& value) {
    QSettings settings(path_, QSettings::IniFormat);
    settings.setValue(Key(section, key), value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
