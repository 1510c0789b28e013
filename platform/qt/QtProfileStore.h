#pragma once

#include <QString>
#include <QVariant>
#include <string>

#include "platform/ProfileStore.h"

// The profile store on an INI file: one [section] per section, key=value lines.
class QtProfileStore final : public ProfileStore {
  public:
    explicit QtProfileStore(const QString& filePath);

    // "<user config folder>/Korvex Technology/<programName>.ini"
    static QString DefaultPath(const QString& programName);

    QString FilePath() const { return path_; }

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const override;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const override;
    bool WriteString(const std::string& section, const std::string& key, const std::string& value) override;
    bool WriteInt(const std::string& section, const std::string& key, int value) override;

  private:
    bool Write(const std::string& section, const std::string& key, const QVariant& value);

    QString path_;
};
