/*
 * Keeps the strings entered in input lines in one byte buffer shared by all history numbers, and
 * lets the user pick one from a modal list. History records its line's text on broadcasts and
 * before opening the list. Open runs a HistoryWindow through the owner's ExecView, and its viewer
 * ends that with cmOK or cmCancel; on cmOK the selected string goes back into the line.
 */
#include "tui/history.h"

#include <algorithm>
#include <vector>

#include "tui/group.h"
#include "tui/scroll_bar.h"

namespace tw::tui {
namespace {

// `at` is the record's offset in the buffer, and `text` points into it, so a Record is good only
// until the buffer changes.
struct Record {
  size_t at;
  uint8_t id;
  std::string_view text;
};

// The records of a buffer, oldest first; nothing when they do not fit.
bool Parse(std::string_view b, std::vector<Record>* out) {
  size_t p = 0;
  while (p < b.size()) {
    // A record with a 3-byte string takes 2 + 3 = 5 bytes, so the next starts at p + 5. A cut-off
    // header or string fails the whole buffer.
    if (p + 2 > b.size()) return false;
    size_t len = uint8_t(b[p + 1]);
    if (p + 2 + len > b.size()) return false;
    if (out) out->push_back({p, uint8_t(b[p]), b.substr(p + 2, len)});
    p += 2 + len;
  }
  return true;
}

}  // namespace

void HistoryList::Add(uint8_t id, std::string_view s) {
  if (s.empty()) return;
  if (s.size() > 255) s = s.substr(0, 255);
  std::string text(s);
  size_t need = 2 + text.size();
  // The dropping loop below relies on this: with all old records gone, the new one must fit.
  if (need > capacity_) return;
  std::vector<Record> recs;
  Parse(buf_, &recs);
  std::string out;
  out.reserve(buf_.size() + need);
  for (const Record& r : recs)
    if (!(r.id == id && r.text == text)) out.append(buf_, r.at, 2 + r.text.size());
  // Oldest records leave until the new one fits.
  size_t drop = 0;
  while (out.size() - drop + need > capacity_) drop += 2 + size_t(uint8_t(out[drop + 1]));
  // Records of any history may go. With capacity 20, two old records of 8 bytes and a new one of
  // 7, 16 + 7 is too much, so drop becomes 8 and 15 bytes remain in use.
  out.erase(0, drop);
  out.push_back(char(id));
  out.push_back(char(text.size()));
  out += text;
  buf_ = std::move(out);
}

size_t HistoryList::Count(uint8_t id) const {
  std::vector<Record> recs;
  Parse(buf_, &recs);
  return size_t(std::count_if(recs.begin(), recs.end(), [id](const Record& r) { return r.id == id; }));
}

std::string HistoryList::Get(uint8_t id, size_t index) const {
  std::vector<Record> recs;
  Parse(buf_, &recs);
  // Walks from the newest, and index counts down only on records of this id: among a, b, c of one
  // history, index 1 gives b. Past the end the result is empty.
  for (size_t i = recs.size(); i-- > 0;)
    if (recs[i].id == id && index-- == 0) return std::string(recs[i].text);
  return {};
}

bool HistoryList::LoadBlock(std::string_view block) {
  if (block.size() > capacity_ || !Parse(block, nullptr)) return false;
  buf_.assign(block);
  return true;
}

HistoryList& Histories() {
  static HistoryList list;
  return list;
}

void WriteHistory(Stream& s, const HistoryList& h) {
  s.Write16(uint16_t(h.block().size()));
  s.WriteBytes(h.block().data(), h.block().size());
}

bool ReadHistory(Stream& s, HistoryList& h) {
  size_t n = s.Read16();
  if (!s.ok()) return false;
  if (n > h.capacity()) {
    s.SetError(StreamStatus::kBadData);
    return false;
  }
  std::string block(n, '\0');
  if (!s.ReadBytes(block.data(), n)) return false;
  if (!h.LoadBlock(block)) {
    s.SetError(StreamStatus::kBadData);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- History

History::History(const Rect& bounds, InputLine* link, uint8_t history_id)
    : View(bounds), link_(link), id_(history_id) {
  // The icon sees Down while the input line has the focus because it post-processes; the
  // broadcasts it records on need the extra mask bit.
  options |= ofPostProcess;
  event_mask |= evBroadcast;
}

void History::Draw(Canvas& c) {
  uint8_t sides = MapColor(1), arrow = MapColor(2);
  c.Put(0, 0, 0xDE, sides);
  c.Put(1, 0, 0x19, arrow);
  c.Put(2, 0, 0xDD, sides);
}

void History::Record() {
  if (link_) Histories().Add(id_, link_->text());
}

void History::Open() {
  if (!link_ || !owner()) return;
  if (!link_->Focus()) return;
  // Recorded before the window is built, because the viewer counts its entries once, in its
  // constructor.
  Record();
  Rect r = link_->bounds();
  r.a.x -= 1;
  r.b.x += 1;
  r.b.y += 7;
  // A line at (10,5)-(30,6) in an 80x25 owner gives (9,5)-(31,13), then one row less:
  // (9,5)-(31,12). Near the bottom edge the clipping shortens the list.
  r = r.Intersect(owner()->extent());
  r.b.y -= 1;
  if (r.height() < 3 || r.width() < 6) return;
  auto w = std::make_unique<HistoryWindow>(r, id_);
  HistoryWindow* p = owner()->Add(std::move(w));
  Command c = owner()->ExecView(p);
  // Read before Destroy, while the window is still the owner's child.
  std::string chosen = p->Selection();
  owner()->Destroy(p);
  if (c == cmOK) {
    link_->SetText(chosen);
    link_->DrawView();
  }
}

void History::HandleEvent(Event& e) {
  View::HandleEvent(e);
  if (!link_) return;
  if (e.what == evMouseDown ||
      (e.what == evKeyDown && e.key.code == kbDown && link_->GetState(sfFocused))) {
    ClearEvent(e);
    Open();
  } else if (e.IsBroadcast(cmRecordHistory) ||
             (e.IsBroadcast(cmReleasedFocus) && e.message.info == link_)) {
    Record();
  }
}

void History::Write(Stream& s) const {
  View::Write(s);
  s.WritePeer(link_);
  s.Write8(id_);
}

void History::Read(Stream& s) {
  View::Read(s);
  s.ReadPeer(&link_);
  id_ = s.Read8();
}

// ---------------------------------------------------------- HistoryViewer

HistoryViewer::HistoryViewer(const Rect& bounds, ScrollBar* v_bar, uint8_t history_id)
    : ListViewer(bounds, 1, nullptr, v_bar), id_(history_id) {
  SetRange(int(Histories().Count(id_)));
  FocusItem(0);
}

std::string HistoryViewer::GetText(int item, int width) const {
  // A negative width becomes 0 here; as size_t it would turn into a huge length.
  return Histories().Get(id_, size_t(item)).substr(0, size_t(std::max(0, width)));
}

void HistoryViewer::HandleEvent(Event& e) {
  if ((e.what == evMouseDown && e.mouse.double_click) ||
      (e.what == evKeyDown && e.key.code == kbEnter)) {
    EndModal(cmOK);
    ClearEvent(e);
    return;
  }
  if (e.what == evKeyDown && e.key.code == kbEsc) {
    EndModal(cmCancel);
    ClearEvent(e);
    return;
  }
  if (e.IsCommand(cmCancel)) {
    EndModal(cmCancel);
    ClearEvent(e);
    return;
  }
  ListViewer::HandleEvent(e);
}

// ---------------------------------------------------------- HistoryWindow

HistoryWindow::HistoryWindow(const Rect& bounds, uint8_t history_id)
    : Window(bounds, "", wnNoNumber), id_(history_id) {
  flags = wfClose;
  SetState(sfShadow, false);
  ScrollBar* bar = StandardScrollBar(true);
  Rect r = extent().Grown(-1, -1);
  viewer_ = Add(std::make_unique<HistoryViewer>(r, bar, id_));
}

std::string HistoryWindow::Selection() const {
  if (viewer_->range() == 0) return {};
  return Histories().Get(id_, size_t(viewer_->focused()));
}

}  // namespace tw::tui
