/*
 * Runs a menu with a boxed column of values to its right. The caller opens the form, then
 * alternates between reading a choice and editing a value; the column is redrawn from the caller's
 * value function before each choice, so edits show without further calls. Everything else here
 * works on the open menu window, so Open must have returned true first.
 */
#include "setup/extras_form.h"

#include "platform/keys.h"
#include "setup/ui/toolkit.h"

namespace tw {
namespace {

constexpr int kRight = 80;  // the box's right edge

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

ValueForm::ValueForm(SetupState& st, const MenuOptions& options, const LabelTable& table,
                     ValueFn value)
    : st_(st), options_(options), table_(table), value_(std::move(value)) {}

ValueForm::~ValueForm() { Close(); }

bool ValueForm::Open(int x, int y) {
  Close();
  m_ = OpenMenu(st_.banner, options_, x, y, st_.palette, table_.labels, table_.helps);
  if (!m_ || !m_->valid) {
    Close();
    return false;
  }
  value_x_ = m_->x2 + 3;
  return true;
}

void ValueForm::Close() {
  if (m_) CloseMenu(m_);
}

// Items count from 1, so item 1 stands one row below the window's top row.
int ValueForm::row(int item) const { return m_->y + item; }

int ValueForm::current() const { return MenuCurrent(*m_); }

void ValueForm::DrawValues() const {
  DrawBox(value_x_ - 1, m_->y, kRight + 1, m_->y2 + 1, kYellow, kBlue, kBlack, true, false);
  for (int item = 1; item <= MenuCount(*m_); ++item)
    WriteField(false, value_x_, row(item), kRight, row(item), kWhite, kBlue, false, value_(item));
}

MenuChoice ValueForm::Read() {
  DrawValues();
  return ReadMenuChoice(*m_);
}

std::optional<std::string> ValueForm::Type(int item, std::string_view text, int capacity) {
  bool changed = false;
  LineEntryResult in = LineEntry(false, false, text, capacity + 1, value_x_, row(item), kRight - 1,
                                 row(item), kWhite, kBlue, changed);
  if (!in.entered) return std::nullopt;
  return in.text;
}

void ValueForm::Toggle(int item, bool& value) {
  // Enter changes the caller's variable at once, so ESC only ends the editing and does not restore
  // the earlier value; extended keys are ignored.
  for (;;) {
    WriteField(false, value_x_, row(item), kRight, row(item), kYellow, kBlue, false, OnOff(value));
    KeyEvent k = WaitKey();
    if (k.extended()) continue;
    if (k.key.ch == 13) value = !value;
    if (k.key.ch == 27) return;
  }
}

}  // namespace tw
