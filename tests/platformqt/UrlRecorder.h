#pragma once

#include <QObject>
#include <QUrl>
#include <vector>

// Stands in for the desktop: receives the URLs that QDesktopServices would open.
class UrlRecorder : public QObject {
    Q_OBJECT

  public:
    std::vector<QUrl> opened;

  public Q_SLOTS:
    void Open(const QUrl& url) { opened.push_back(url); }
};
