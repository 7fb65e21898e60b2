// The calculator: a dialog of twenty buttons over a one-line display. The
// buttons broadcast their caption; the display takes those and typed keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tui/dialog.h"

namespace tw::editor {

// What the display shows and remembers between keys.
struct CalcState {
  enum Status : uint8_t { kFirst = 0, kValid = 1, kError = 2 };
  static constexpr size_t kMaxDigits = 15;
  // The stored form: status, the number as a length byte and 15 bytes, the
  // sign, the pending operator and the operand as a 6-byte real.
  static constexpr size_t kSize = 25;

  Status status = kFirst;
  std::string number = "0";
  char sign = ' ';
  char op = '=';
  double operand = 0;

  CalcState() = default;
  void Clear();
  // One key: a digit, ".", Backspace (8) or Esc (27), "_" or 241 (the sign),
  // an operator ("+", "-", "*", "/", "=", "%" or Enter) or "C".
  void Key(uint8_t key);
  // Sign and number read as a number.
  double Value() const;

  std::array<uint8_t, kSize> Encode() const;
  // False for bytes no display can hold (an unknown status, a number too
  // long); the state is then unchanged.
  bool Decode(const uint8_t* p);

 private:
  void SetError();
  void BeginEntry();
  void Show(double r);
};

class CalculatorDisplay : public tui::View {
 public:
  explicit CalculatorDisplay(const tui::Rect& bounds);
  explicit CalculatorDisplay(tui::StreamTag t);

  const CalcState& state() const { return state_; }
  // The display's text as drawn: sign and number, right-aligned.
  std::string Text() const;

  void Draw(tui::Canvas& c) override;
  void HandleEvent(tui::Event& e) override;
  // One entry: the dialog's "Input selected" colour.
  std::string_view GetPalette() const override { return {"\x13", 1}; }
  void Write(tui::Stream& s) const override;
  void Read(tui::Stream& s) override;

 private:
  void Key(uint8_t key);
  CalcState state_;
};

class CalculatorDialog : public tui::Dialog {
 public:
  CalculatorDialog();
  explicit CalculatorDialog(tui::StreamTag t) : tui::Dialog(t) {}
  // The captions of the buttons, left to right and top to bottom.
  static const std::array<uint8_t, 20> kCaptions;
};

}  // namespace tw::editor
