#pragma once
// The width of a text in a font from each character's advance, looked up once per Latin-1
// character: no shaping. Kerning is left out, so a text's width is at most a little more than what
// a shaped line takes. Text beyond Latin-1 is shaped.

#include <QFont>
#include <QString>
#include <array>

class CharacterAdvances {
  public:
    explicit CharacterAdvances(const QFont& font);

    double Width(const QString& text) const;

  private:
    QFont font_;
    std::array<double, 256> advances_{};
};
