#pragma once
// "Input By File": asks for the text file or profile the input terminal sends. One file chooser
// serves every instance for the life of the program.

#include <QDialog>
#include <QString>

class QLineEdit;

class CInputByFile : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kTemplateId = 203;
    static constexpr int kBrowseEditId = 1006;
    static constexpr const char* kFilter = "Text Files (*.txt);;Profile (*.qzt);;All Files (*)";

    explicit CInputByFile(QWidget* parent = nullptr);

    // The file name given with Send; empty until then.
    QString GetFilePath() const { return filePath_; }
    QLineEdit* GetFileEdit() const { return fileEdit_; }

    void accept() override;

  private:
    void OnBrowse();

    QLineEdit* fileEdit_;
    QString filePath_;
};
