// Console: every screen, key, entry, number-format and printer operation of the screens.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "core/Failure.h"
#include "console/Format.h"
#include "console/ScreenBuffer.h"
#include "console/Terminal.h"

namespace tanvel {

// The one layer through which every screen writes, reads keys and entries, and
// prints. It keeps the screen model, the function-key texts and the key queue, and
// talks to the world only through a Terminal and a PrinterPort.
class Console {
 public:
  static constexpr int shortPauseMs = 600;
  static constexpr int longPauseMs = 3 * shortPauseMs;

  Console(Terminal& terminal, PrinterPort& printer);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  const ScreenBuffer& screen() const { return screen_; }
  // Shows the model on the terminal now (done before every key wait and pause).
  void present();

  // --- screen
  void clearScreen();
  // Failure 5 outside row 1..25 (1..24 while the key line is shown) or column 1..80.
  void moveCursor(std::optional<int> row, std::optional<int> column);
  // Failure 5 outside foreground 0..31 or background 0..15.
  void setColour(int foreground, std::optional<int> background = std::nullopt);
  int cursorRow() const { return screen_.cursorRow(); }
  int cursorColumn() const { return screen_.cursorColumn(); }
  std::uint8_t attribute() const;

  void writeText(std::string_view text);
  // A stored text (a name, a date, a service) written byte for byte: every byte shows
  // as its glyph, control bytes too, so no stored byte can move the cursor or clear
  // the screen. The line-fit rule applies as for writeText.
  void writeData(std::string_view text);
  void writeNumber(float value);
  // (n modulo 80) blanks, no line-fit rule; n below 0 counts as 0.
  void writeSpaces(int n);
  // A counted run of blanks written as a text, wrapping over row ends: the screens
  // blank rows this way (79, 80, 159, 239 blanks from column 1).
  void writeBlanks(int n) { writeText(std::string(static_cast<std::size_t>(n), ' ')); }
  void nextZone();
  void endLine();
  void writeFormatted(std::string_view mask, float value);
  void writeFormatted(std::string_view mask, std::string_view text);
  // The text in reverse video (0 on 7), then the normal colours (7 on 0) again.
  void writeReversed(std::string_view text);
  void drawFrame();
  void drawTitleBox();
  // The double rule under a frame's title row: ╠, 78 of ═, ╣ (row 3 of the menus).
  void drawTitleRule();

  // --- function keys
  void showKeyLine(bool shown);
  bool keyLineShown() const { return keyLineShown_; }
  // Key 1..10 (failure 5 otherwise); keeps the first 15 characters of the text.
  void bindKey(int key, std::string_view text);
  const std::string& keyText(int key) const { return keyTexts_.at(static_cast<std::size_t>(key - 1)); }

  // --- keyboard and entries
  std::string pollKey();
  std::string waitKey();
  float enterNumber(std::string_view prompt, bool questionMark);
  std::string enterText(std::string_view prompt, bool questionMark);
  std::string enterLine(std::string_view prompt);

  // --- date, time, sound
  std::string dateText();
  void shortPause();
  void longPause();
  void beep();

  // --- printer
  // The title the print jobs that follow go under.
  void titlePrintJobs(std::string_view title);
  void printerText(std::string_view text);
  void printerSpaces(int n);
  void printerFormatted(std::string_view mask, float value);
  void printerFormatted(std::string_view mask, std::string_view text);
  void printerEndLine();
  void endPrintJob();

  // --- the end of the program
  // The closing report of a failure: the message with the position suffix. The
  // caller then closes the files and ends the program.
  void fatalReport(int code, std::string_view where);
  // The report of an entry abandoned with Ctrl+C or Ctrl+Break.
  void breakReport(std::string_view where);

 private:
  std::string nextKey(bool wait);
  void writeRaw(std::string_view text);  // characters and their control rules, no line-fit
  void writeGlyphs(std::string_view text);
  void writeChar(std::uint8_t ch);
  void lineFit(std::size_t length);
  void drawKeyLine();
  std::string readLine();
  void endReport(std::string_view where);
  void printerChars(std::string_view text);

  // The printer's look at the keyboard while the spooler keeps it waiting.
  class PrinterWatch final : public PrintWatch {
   public:
    explicit PrinterWatch(Console& console) : console_(console) {}
    bool stopAsked(int milliseconds) override;

   private:
    Console& console_;
  };

  Terminal& terminal_;
  PrinterPort& printer_;
  ScreenBuffer screen_;
  int foreground_ = 7;
  int background_ = 0;
  bool keyLineShown_ = false;
  std::array<std::string, 10> keyTexts_{};
  std::deque<char> keyQueue_;
  bool keyFromQueue_ = false;  // the last key came from a function-key text
  std::deque<std::string> heldKeys_;  // keys typed while the printer waited
  PrinterWatch printerWatch_{*this};
  int printerCount_ = 0;
};

}  // namespace tanvel
