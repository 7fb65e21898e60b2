// Object streams: numbers and strings, the buffered file stream, every
// registered view written and read back (with the references between
// views), and damaged streams refused.
#include "tui/stream.h"

#include "platform/file.h"
#include "tests/tui/tui_fixture.h"
#include "tui/controls.h"
#include "tui/editor.h"
#include "tui/history.h"
#include "tui/list_viewer.h"
#include "tui/palette.h"
#include "tui/scroll_bar.h"

namespace tw::tui {
namespace {

// Stores one object in a fresh memory stream and hands back the raw bytes. The tests compare
// objects through these bytes, and cut or patch them to make damaged input; the first two are the
// type identifier.
std::string Bytes(const Streamable* obj) {
  MemoryStream m;
  m.WriteObject(obj);
  EXPECT_TRUE(m.ok());
  return m.data();
}

// The clipboard pointer and the process directory outlive a test, so the fixture sets them back at
// its end.
class StreamTest : public TuiTest {
 protected:
  // The types are registered for every test, because ReadObject finds the factory for a stored
  // identifier in the registry. The old directory has to be noted before the change to the
  // temporary one.
  StreamTest() : app_(term_, &ticks_) {
    RegisterTuiTypes();
    old_cwd_ = CurrentHostDirectory();
    ChangeDirectory(dir_.path());
  }
  // This body runs before the members are destroyed, so the process has left the temporary
  // directory by the time dir_ goes.
  ~StreamTest() override {
    ChangeDirectory(old_cwd_);
    Editor::clipboard = nullptr;
  }
  // A dialog with one of each control, their references set.
  std::unique_ptr<Dialog> Form() {
    // The dialog owns the controls. The raw pointers from Add let the label, the history and the
    // list refer to their siblings, so those siblings have to be added first.
    auto d = std::make_unique<Dialog>(Rect(5, 2, 55, 20), "Form");
    auto* in = d->Add(std::make_unique<InputLine>(Rect(10, 2, 30, 3), 40));
    in->SetText("text in it");
    d->Add(std::make_unique<Label>(Rect(2, 2, 9, 3), "~N~ame", in));
    d->Add(std::make_unique<History>(Rect(30, 2, 33, 3), in, 7));
    auto* c = d->Add(std::make_unique<CheckBoxes>(Rect(2, 4, 22, 6), std::vector<std::string>{"~A~", "~B~"}));
    c->SetValue(2);
    d->Add(std::make_unique<RadioButtons>(Rect(24, 4, 44, 6), std::vector<std::string>{"~X~", "~Y~"}));
    auto* bar = d->Add(std::make_unique<ScrollBar>(Rect(30, 8, 31, 12)));
    auto* list = d->Add(std::make_unique<ListBox>(Rect(2, 8, 30, 12), 1, bar));
    list->NewList({"one", "two", "three"});
    list->FocusItem(2);
    // The literal is in two parts because a hex escape takes every hex digit after it:
    // "\x03centred" would be read as \x03ce.
    d->Add(std::make_unique<StaticText>(Rect(2, 13, 30, 14), "\x03" "centred"));
    d->Add(std::make_unique<Button>(Rect(34, 14, 44, 16), "O~K~", cmOK, bfDefault));
    return d;
  }
  TempDirectory dir_{"twstream"};
  std::string old_cwd_;
  TestApp app_;
};

TEST_F(StreamTest, NumbersAndStringsComeBackAndErrorsStick) {
  MemoryStream m;
  m.Write8(0xAB);
  m.Write16(0xBEEF);
  m.Write32(0xDEADBEEF);
  m.WriteInt16(-2);
  m.WriteString("short");
  // 300 characters are more than one length byte can count, so this exercises more than the short
  // form of the prefix.
  m.WriteString(std::string(300, 'x'));
  m.WriteString("");
  m.Rewind();
  EXPECT_EQ(m.Read8(), 0xAB);
  EXPECT_EQ(m.Read16(), 0xBEEF);
  EXPECT_EQ(m.Read32(), 0xDEADBEEFu);
  EXPECT_EQ(m.ReadInt16(), -2);
  EXPECT_EQ(m.ReadString(), "short");
  EXPECT_EQ(m.ReadString(), std::string(300, 'x'));
  EXPECT_EQ(m.ReadString(), "");
  EXPECT_TRUE(m.ok());
  // Reading past the end yields zero rather than stopping the program; the failure shows in the
  // status, which a caller has to look at.
  EXPECT_EQ(m.Read8(), 0);  // past the end
  EXPECT_EQ(m.status(), StreamStatus::kReadError);
  EXPECT_EQ(m.ReadString(), "");
  EXPECT_EQ(m.status(), StreamStatus::kReadError);  // the first error stays
  MemoryStream s(std::string("\x05" "hello", 6));
  // The prefix says 5 and the caller allows 4. All the bytes are present, so this is bad data and
  // not a read error.
  EXPECT_EQ(s.ReadString(4), "");  // longer than allowed
  EXPECT_EQ(s.status(), StreamStatus::kBadData);
}

TEST_F(StreamTest, TheBufferedFileStreamReplacesTheFileOnlyOnCommit) {
  EXPECT_EQ(BufferedFileStream::kDefaultBuffer, 1024u);
  std::string path = dir_.path() + "TW.DSK";
  WriteFileAtomic(path, "old");
  // Nearly five times the default buffer of 1024, so the text cannot wait in the buffer until the
  // commit.
  std::string big(5000, 'z');
  {
    BufferedFileStream w(path, BufferedFileStream::Mode::kReplace);
    ASSERT_TRUE(w.ok());
    // The writer goes out of scope with this text uncommitted, and the old contents must survive
    // that.
    w.WriteString(big);
  }  // never committed
  EXPECT_EQ(*ReadWholeFile(path), "old");
  BufferedFileStream w(path, BufferedFileStream::Mode::kReplace);
  w.WriteString(big);
  w.Write32(7);
  ASSERT_TRUE(w.Commit());
  // The writer w is still alive here, so the new contents must be in place through Commit itself,
  // not through the destructor.
  BufferedFileStream r(path, BufferedFileStream::Mode::kRead);
  EXPECT_EQ(r.ReadString(), big);
  EXPECT_EQ(r.Read32(), 7u);
  EXPECT_TRUE(r.ok());
  BufferedFileStream missing(dir_.path() + "NONE.DSK", BufferedFileStream::Mode::kRead);
  EXPECT_EQ(missing.status(), StreamStatus::kOpenError);
  EXPECT_EQ(missing.open_error(), 2);
  BufferedFileStream nowhere(dir_.path() + "no/dir/TW.DSK", BufferedFileStream::Mode::kReplace);
  // The missing directory is reported on opening, before anything has been written.
  EXPECT_EQ(nowhere.status(), StreamStatus::kOpenError);
}

TEST_F(StreamTest, EveryRegisteredTypeReadsBackAsItWasWritten) {
  std::vector<uint16_t> ids = TypeRegistry::Global().Ids();
  // Without this an empty registry would let the loop below pass without testing anything.
  ASSERT_GE(ids.size(), 21u);
  for (uint16_t id : ids) {
    if (id >= 1000) continue;  // a program's own types
    // Find gives a pointer to a factory; calling it makes an object in its default state.
    std::unique_ptr<Streamable> made = (*TypeRegistry::Global().Find(id))();
    std::string first = Bytes(made.get());
    MemoryStream in(first);
    std::unique_ptr<Streamable> back = in.ReadObject();
    ASSERT_TRUE(back) << id;
    EXPECT_TRUE(in.ok()) << id;
    const Streamable& read_back = *back;
    const Streamable& written = *made;
    EXPECT_EQ(typeid(read_back), typeid(written)) << id;
    // Comparing the stored bytes covers whatever state the type writes, without an equality
    // operator for each class.
    EXPECT_EQ(Bytes(back.get()), first) << id;
  }
  // The null object.
  MemoryStream z(std::string(2, '\0'));
  // A null result alone is ambiguous: it also comes from a failed read. Only the status tells the
  // two apart.
  EXPECT_EQ(z.ReadObject(), nullptr);
  EXPECT_TRUE(z.ok());
}

TEST_F(StreamTest, WindowsComeBackWithTheirViewsAndReferences) {
  WriteFileAtomic(dir_.path() + "NOTE.TXT", "line one\r\nline two\r\n");
  auto* edit = app_.InsertWindow(std::make_unique<EditWindow>(Rect(0, 0, 60, 15), dir_.path() + "NOTE.TXT", 1));
  auto* ew = static_cast<EditWindow*>(edit);
  // "line one" and its CR LF take 10 bytes, so 10 to 14 selects "line" at the start of the second
  // line.
  ew->editor()->SetSelect(10, 14);
  Window* form = app_.InsertWindow(Form());
  // Front to back, then the null object.
  MemoryStream m;
  for (View* w : app_.desktop()->Windows()) m.WriteObject(w);
  // The null object ends the reading loop below, so no count of windows has to be stored.
  m.WriteObject(nullptr);
  ASSERT_TRUE(m.ok());
  std::string bytes = m.data();

  TestApp other(term_, &ticks_);
  MemoryStream in(bytes);
  // Each window read goes directly in front of the background, which is behind those already
  // inserted. Reading front to back thus rebuilds the same order.
  Desktop* desk = other.desktop();
  while (auto v = in.ReadObjectAs<View>()) desk->InsertInFrontOf(std::move(v), desk->background());
  // The loop also stops at a failed read, so the status must show that it reached the null object.
  ASSERT_TRUE(in.ok());
  std::vector<View*> wins = desk->Windows();
  ASSERT_EQ(wins.size(), 2u);
  auto* form2 = dynamic_cast<Dialog*>(wins[0]);
  auto* edit2 = dynamic_cast<EditWindow*>(wins[1]);
  ASSERT_TRUE(form2 && edit2);
  EXPECT_EQ(form2->title(), form->title());
  EXPECT_EQ(form2->bounds(), form->bounds());
  // References point into the new tree.
  EXPECT_EQ(form2->frame()->owner(), form2);
  Label* label = nullptr;
  InputLine* line = nullptr;
  ListBox* list = nullptr;
  for (size_t i = 0; i < form2->count(); ++i) {
    if (auto* l = dynamic_cast<Label*>(form2->At(i))) label = l;
    if (auto* l = dynamic_cast<InputLine*>(form2->At(i))) line = l;
    if (auto* l = dynamic_cast<ListBox*>(form2->At(i))) list = l;
  }
  ASSERT_TRUE(label && line && list);
  // The first form is still alive, so a link left pointing at the old input line would differ from
  // this one.
  EXPECT_EQ(label->link(), line);
  EXPECT_EQ(line->text(), "text in it");
  EXPECT_EQ(list->focused(), 2);
  EXPECT_EQ(edit2->editor()->owner(), edit2);
  EXPECT_EQ(edit2->editor()->Text(), "line one\r\nline two\r\n");  // read from the file again
  EXPECT_EQ(edit2->editor()->SelectedText(), "line");
  EXPECT_EQ(edit2->number, 1);
  // Written again, the same bytes.
  MemoryStream again;
  for (View* w : desk->Windows()) again.WriteObject(w);
  again.WriteObject(nullptr);
  EXPECT_EQ(again.data(), bytes);
}

TEST_F(StreamTest, AStoredClipboardStaysOutWhenThereIsOneAlready) {
  auto clip = std::make_unique<EditWindow>(Rect(0, 0, 40, 10), "", wnNoNumber);
  // The window is stored while its editor is the clipboard, and the bytes carry that role to both
  // reads below.
  Editor::clipboard = clip->editor();
  std::string bytes = Bytes(clip.get());
  MemoryStream in(bytes);
  std::unique_ptr<View> back = in.ReadObjectAs<View>();
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->Valid(cmValid));  // dropped by the validation of new views
  // ValidView takes the window over and returns null when it refuses it.
  EXPECT_EQ(app_.ValidView(std::move(back)), nullptr);
  Editor::clipboard = nullptr;
  MemoryStream in2(bytes);
  std::unique_ptr<View> first = in2.ReadObjectAs<View>();
  EXPECT_TRUE(first->Valid(cmValid));  // with none, it becomes the clipboard
  EXPECT_EQ(Editor::clipboard, static_cast<EditWindow*>(first.get())->editor());
  clip.reset();
  first.reset();
}

TEST_F(StreamTest, DamagedStreamsAreRefusedNeverTrusted) {
  std::string good = Bytes(Form().get());
  auto status_of = [](std::string bytes) {
    MemoryStream m(std::move(bytes));
    std::unique_ptr<Streamable> o = m.ReadObject();
    // An object comes back exactly when the stream is ok. The null object would break this check,
    // so it is not for this helper.
    EXPECT_EQ(o == nullptr, !m.ok());
    return m.status();
  };
  EXPECT_EQ(status_of(good), StreamStatus::kOk);
  // An identifier nobody registered.
  EXPECT_EQ(status_of(std::string("\x39\x30", 2) + good.substr(2)), StreamStatus::kUnknownType);
  // Cut off anywhere: an error, never a crash or a half view.
  for (size_t n = 0; n < good.size(); n += 7) {
    // The cuts start with an empty stream and go on in steps of 7 bytes, always short of the full
    // length.
    StreamStatus s = status_of(good.substr(0, n));
    EXPECT_NE(s, StreamStatus::kOk) << n;
  }
  // A group that says it holds more views than a stream allows.
  View bare(Rect(0, 0, 1, 1));
  // Less the two bytes of the identifier, this is the size of what a plain view stores. A group
  // stores the same data first and then its count.
  const size_t view_bytes = Bytes(&bare).size() - 2;
  MemoryStream g;
  Group plain(Rect(0, 0, 10, 10));
  g.WriteObject(&plain);
  std::string gb = g.data();
  size_t count_at = 2 + view_bytes;  // after the identifier and the view's own data
  // Both bytes set make the count 65535. The expected status is bad data, not a read error, so the
  // count must be refused before the reader runs out of views.
  gb[count_at] = char(0xFF);
  gb[count_at + 1] = char(0xFF);
  EXPECT_EQ(status_of(gb), StreamStatus::kBadData);
  // A reference to a view that is not there.
  auto d = std::make_unique<Dialog>(Rect(0, 0, 20, 8), "d");
  auto* in = d->Add(std::make_unique<InputLine>(Rect(1, 1, 10, 2), 10));
  d->Add(std::make_unique<Label>(Rect(1, 2, 8, 3), "~L~", in));
  std::string db = Bytes(d.get());
  // The label's text is stored as its length, 3, and "~L~". Skipping these 4 bytes lands on the
  // reference to the linked view; 99 is far beyond the few views in this dialog.
  size_t peer = db.find(std::string("\x03~L~", 4)) + 4;
  db[peer] = 99;
  EXPECT_EQ(status_of(db), StreamStatus::kBadData);
  // Groups inside groups beyond any sense.
  std::string deep;
  for (int i = 0; i < 40; ++i) {
    MemoryStream one;
    Group g1(Rect(0, 0, 1, 1));
    one.WriteObject(&g1);
    // Each round adds a group's identifier and view data with a count of 1, so the next round's
    // group becomes its child. The innermost child is absent, but the depth has to be refused
    // before the reader gets there.
    deep += one.data().substr(0, 2 + view_bytes) + std::string("\x01\x00", 2);
  }
  EXPECT_EQ(status_of(deep), StreamStatus::kBadData);
}

TEST_F(StreamTest, PaletteAndHistoryBlocksLongerThanTheirBuffersAreReadErrors) {
  MemoryStream m;
  // One byte more than the palette holds; the refused read must leave the current palette as it
  // was.
  m.WriteString(std::string(kAppPaletteSize + 1, '\x1F'));
  m.Rewind();
  std::string before = app_.palette();
  EXPECT_FALSE(app_.ReadPalette(m));
  EXPECT_EQ(m.status(), StreamStatus::kBadData);
  EXPECT_EQ(app_.palette(), before);
  MemoryStream ok;
  std::string changed = before;
  changed[0] = 0x1E;
  ok.WriteString(changed);
  ok.Rewind();
  EXPECT_TRUE(app_.ReadPalette(ok));
  EXPECT_EQ(app_.palette(), changed);

  HistoryList h(64);
  h.Add(1, "kept");
  MemoryStream hs;
  // The block is one byte larger than the list's 64 and is there in full, so its size alone is the
  // reason to refuse it.
  hs.Write16(65);
  hs.WriteBytes(std::string(65, '\x01').data(), 65);
  hs.Rewind();
  EXPECT_FALSE(ReadHistory(hs, h));
  EXPECT_EQ(hs.status(), StreamStatus::kBadData);
  EXPECT_EQ(h.Get(1, 0), "kept");
  MemoryStream broken;
  broken.Write16(4);
  // The block's own length is right and fits the list; the fault lies in the record inside. The
  // literal is split so that "ab" is not taken into the hex escape.
  broken.WriteBytes("\x01\x09" "ab", 4);  // a record longer than the block
  broken.Rewind();
  EXPECT_FALSE(ReadHistory(broken, h));
  EXPECT_EQ(h.Get(1, 0), "kept");
  MemoryStream round;
  WriteHistory(round, h);
  round.Rewind();
  HistoryList copy(64);
  EXPECT_TRUE(ReadHistory(round, copy));
  EXPECT_EQ(copy.block(), h.block());
}

}  // namespace
}  // namespace tw::tui
