/*
 * Works a calculator without operator precedence: an operator key first settles the operator still
 * pending, then becomes the pending one. CalcState holds the number as text, and Key turns one key
 * code into a change of that state. Buttons broadcast cmCalcKey; the display looks up the sender
 * among its owner's views and feeds the caption to the same Key that typed characters reach.
 * Encode and Decode carry the state through the view's stream.
 */
#include "editor/calculator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/coding.h"
#include "editor/commands.h"
#include "tui/controls.h"
#include "tui/key_codes.h"

namespace tw::editor {
namespace {

// Longest text a result may take in fixed notation with ten decimals:
// fifteen digits, the point and the decimals.
constexpr size_t kMaxResultText = CalcState::kMaxDigits + 1 + 10;

bool IsOperator(uint8_t k) {
  return k == '+' || k == '-' || k == '*' || k == '/' || k == '=' || k == '%' || k == 13;
}

}  // namespace

// operand keeps its old value: with op back at '=' no sum reads it, and the next operator key
// overwrites it.
void CalcState::Clear() {
  status = kFirst;
  number = "0";
  sign = ' ';
  op = '=';
}

void CalcState::SetError() {
  status = kError;
  number = "Error";
  sign = ' ';
}

// After an operator or a result, the first key of a new number replaces the shown one; once status
// is kValid, further keys extend it.
void CalcState::BeginEntry() {
  if (status != kFirst) return;
  status = kValid;
  number = "0";
  sign = ' ';
}

double CalcState::Value() const {
  const char* text = number.c_str();
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || *end != '\0') v = 0;  // "Error" and the like read as nothing
  return sign == '-' ? -v : v;
}

void CalcState::Show(double r) {
  if (!std::isfinite(r)) {
    SetError();
    return;
  }
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, "%.10f", r);
  if (n < 0 || size_t(n) >= sizeof buf) {
    SetError();
    return;
  }
  std::string s(buf, size_t(n));
  sign = ' ';
  if (!s.empty() && s[0] == '-') {
    s.erase(0, 1);
    sign = '-';
  }
  // Tested before the trailing zeros go, so it limits the whole part to fifteen digits:
  // 999999999999999 takes 26 characters and passes, 1000000000000000 takes 27 and is an error.
  if (s.size() > kMaxResultText) {
    SetError();
    return;
  }
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s.empty()) s = "0";
  // A result too small for ten decimals is a plain zero, not "-0".
  if (s == "0") sign = ' ';
  // Drops decimals without rounding: 100000 / 3 arrives as 33333.3333333333, 16 characters, and
  // loses its last 3.
  if (s.size() > kMaxDigits) s.resize(kMaxDigits);
  number = s;
}

void CalcState::Key(uint8_t key) {
  key = tui::UpperCp437(key);
  if (status == kError && key != 'C') return;
  if (key >= '0' && key <= '9') {
    BeginEntry();
    if (number == "0") number.clear();
    if (number.size() < kMaxDigits) number.push_back(char(key));
  } else if (key == '.') {
    BeginEntry();
    if (number.find('.') == std::string::npos && number.size() < kMaxDigits) number.push_back('.');
  } else if (key == 8 || key == 27) {
    // With BeginEntry first, this key wipes a finished result to 0 rather than shortening it.
    BeginEntry();
    if (number.size() <= 1)
      number = "0";
    else
      number.pop_back();
  } else if (key == '_' || key == 241) {
    sign = sign == ' ' ? '-' : ' ';
  } else if (IsOperator(key)) {
    if (status == kValid) {
      // Set before the sum, as Show and SetError may raise kError, which has to last. A second
      // operator in a row skips this block and just replaces op.
      status = kFirst;
      double r = Value();
      // With + or - pending, the percentage is taken of the operand: 200 + 10 % adds 20 and shows
      // 220. With * or / it is a plain fraction: 200 * 10 % shows 20.
      if (key == '%') {
        if (op == '+' || op == '-')
          r = operand * r / 100;
        else if (op == '*' || op == '/')
          r = r / 100;
      }
      switch (op) {
        case '+': Show(operand + r); break;
        case '-': Show(operand - r); break;
        case '*': Show(operand * r); break;
        case '/':
          if (r == 0)
            SetError();
          else
            Show(operand / r);
          break;
        default: break;
      }
    }
    op = char(key);
    // Read back from the display, so sums go on with the shown digits: 1 / 3 * 3 gives
    // 0.9999999999.
    operand = Value();
  } else if (key == 'C') {
    Clear();
  }
}

// number stays within kMaxDigits, so the copy ends before the sign at byte 17; unused text bytes
// stay 0.
std::array<uint8_t, CalcState::kSize> CalcState::Encode() const {
  std::array<uint8_t, kSize> b{};
  b[0] = status;
  b[1] = uint8_t(number.size());
  std::memcpy(&b[2], number.data(), number.size());
  b[17] = uint8_t(sign);
  b[18] = uint8_t(op);
  EncodeReal6(&b[19], operand);
  return b;
}

bool CalcState::Decode(const uint8_t* p) {
  if (p[0] > kError || p[1] > kMaxDigits || (p[17] != ' ' && p[17] != '-')) return false;
  status = Status(p[0]);
  number.assign(reinterpret_cast<const char*>(p + 2), p[1]);
  sign = char(p[17]);
  op = char(p[18]);
  operand = DecodeReal6(p + 19);
  return true;
}

// ------------------------------------------------------- CalculatorDisplay

CalculatorDisplay::CalculatorDisplay(const tui::Rect& bounds) : View(bounds) {
  options |= tui::ofSelectable;
  event_mask |= tui::evBroadcast;
}

CalculatorDisplay::CalculatorDisplay(tui::StreamTag t) : View(t) {}

std::string CalculatorDisplay::Text() const {
  int w = size().x;
  std::string row(size_t(std::max(0, w)), ' ');
  // Leaves the last column blank: at width 18, "12" fills columns 15 and 16, with the sign at 14.
  int x = w - 1 - int(state_.number.size());
  for (size_t i = 0; i < state_.number.size(); ++i)
    if (x + int(i) >= 0 && x + int(i) < w) row[size_t(x) + i] = state_.number[i];
  if (x - 1 >= 0 && x - 1 < w) row[size_t(x - 1)] = state_.sign;
  return row;
}

void CalculatorDisplay::Draw(tui::Canvas& c) {
  tui::DrawBuffer b(size().x);
  b.PutStr(0, Text(), MapColor(1));
  c.Line(0, 0, b);
}

void CalculatorDisplay::Key(uint8_t key) {
  state_.Key(key);
  DrawView();
}

void CalculatorDisplay::HandleEvent(tui::Event& e) {
  View::HandleEvent(e);
  if (e.what == tui::evKeyDown) {
    Key(e.key.ch);
    // Cleared whatever the key, so Esc and Enter edit the number here and go no further.
    ClearEvent(e);
  } else if (e.IsBroadcast(cmCalcKey) && owner()) {
    // Only a button of this calculator counts, and its caption is the key.
    for (size_t i = 0; i < owner()->count(); ++i) {
      View* v = owner()->At(i);
      if (static_cast<void*>(v) != e.message.info) continue;
      if (auto* b = dynamic_cast<tui::Button*>(v); b && !b->title().empty())
        Key(uint8_t(b->title()[0]));
      ClearEvent(e);
      break;
    }
  }
}

void CalculatorDisplay::Write(tui::Stream& s) const {
  View::Write(s);
  std::array<uint8_t, CalcState::kSize> b = state_.Encode();
  s.WriteBytes(b.data(), b.size());
}

void CalculatorDisplay::Read(tui::Stream& s) {
  View::Read(s);
  std::array<uint8_t, CalcState::kSize> b{};
  if (!s.ReadBytes(b.data(), b.size())) return;
  if (!state_.Decode(b.data())) s.SetError(tui::StreamStatus::kBadData);
}

// -------------------------------------------------------- CalculatorDialog

const std::array<uint8_t, 20> CalculatorDialog::kCaptions = {
    'C', 27, '%', 241, '7', '8', '9', '/', '4', '5', '6', '*', '1', '2', '3', '-', '0', '.', '=', '+'};

CalculatorDialog::CalculatorDialog() : Dialog(tui::Rect(5, 3, 29, 18), "Calculator") {
  options |= tui::ofFirstClick;
  for (int i = 0; i < 20; ++i) {
    int x = (i % 4) * 5 + 2, y = (i / 4) * 2 + 4;
    auto b = std::make_unique<tui::Button>(tui::Rect(x, y, x + 5, y + 2),
                                           std::string(1, char(kCaptions[size_t(i)])), cmCalcKey,
                                           tui::bfNormal | tui::bfBroadcast);
    // Buttons must not take the focus, or typed keys would stop reaching the display.
    b->options &= uint16_t(~tui::ofSelectable);
    Insert(std::move(b));
  }
  Insert(std::make_unique<CalculatorDisplay>(tui::Rect(3, 2, 21, 3)));
}

}  // namespace tw::editor
