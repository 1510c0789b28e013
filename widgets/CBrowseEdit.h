#pragma once
// A text box with a "..." button beside it that opens a file or folder chooser; the chosen path
// replaces the text. The box may be read-only while the button still works.

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

class CBrowseEdit : public QWidget {
  public:
    enum class Mode { kOpenFile, kFolder };

    // filter: the file dialog's filter, as "Data Files (*.dat);;All Files (*)"; defaultSuffix
    // without its dot. Neither plays a part for a folder.
    CBrowseEdit(Mode mode, QWidget* parent = nullptr, QString filter = {}, QString defaultSuffix = {});

    QString Text() const;
    void SetText(const QString& text);
    void SetReadOnly(bool readOnly);
    QLineEdit* Edit() const { return edit_; }
    QToolButton* Button() const { return button_; }

  private:
    void Browse();

    const Mode mode_;
    const QString filter_;
    const QString defaultSuffix_;
    QLineEdit* edit_;
    QToolButton* button_;
};
