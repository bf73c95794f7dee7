// SPDX-License-Identifier: GPL-3.0-or-later
// The edit model on files: what opens and how (editable, read-only with
// the reason, places locked), the page's texts, stale revisions, and the
// save: the .bak, a file changed on disk, "Speichern unter", reload, and a
// failing file system leaving the file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "edit/edit_fixtures.h"
#include "edit/model.h"
#include "imagekit/image_file.h"
#include "imagekit/otv_image.h"
#include "imagekit/otv_layouts.h"
#include "imagekit/pid_image.h"
#include "io/folder_lock.h"
#include "support/faulty_file_ops.h"
#include "support/forwarding_file_ops.h"
#include "support/other_process.h"
#include "support/run_brovik.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using edit::List;
using edit::Model;
using edit::Status;
using imagekit::read_file;
using imagekit::write_file;

// Each test works on real files in its own temporary folder, and passes the model the revision it
// believes current. A freshly opened model is at revision 1 and a successful edit adds one, so the
// literal revisions in the calls below count the successful steps before them. Adding a step to a
// test means raising the numbers after it.
class ModelFiles : public ::testing::Test {
 protected:
  // Writes the bytes first, replacing a file of that name, so a test that needs special permission
  // bits or a file already in place calls Model::open itself. A failed open is only recorded here,
  // because a function that returns a value cannot use ASSERT; the caller would then dereference a
  // null pointer.
  std::unique_ptr<Model> open(const std::string& name, const Bytes& bytes) {
    EXPECT_TRUE(write_file(dir.file(name), bytes));
    std::string why;
    std::unique_ptr<Model> m = Model::open(dir.file(name), why, options);
    EXPECT_NE(m, nullptr) << why;
    return m;
  }
  // The counterpart of open(): the model must refuse the file, and the text it gives as the reason
  // is handed back for comparison.
  std::string refusal(const std::string& name, const Bytes& bytes) {
    write_file(dir.file(name), bytes);
    std::string why;
    EXPECT_EQ(Model::open(dir.file(name), why, options), nullptr);
    return why;
  }
  // Looks in the TV list first, then in the radio list, by the UTF-8 name of the snapshot. The 0
  // at the end is only a filler to return something; the failure is already recorded by then.
  static std::uint32_t id_named(const Model& m, const std::string& utf8) {
    for (const auto& list : {m.snapshot().tv, m.snapshot().radio})
      for (const edit::Service& s : list)
        if (s.name == utf8) return s.id;
    ADD_FAILURE() << "no service " << utf8;
    return 0;
  }
  // Joins the names in list order with commas and no blank, for example "Bayern 3,Antenne", so one
  // comparison checks content and order together.
  std::string names(const std::vector<edit::Service>& list) const {
    std::string s;
    for (const edit::Service& x : list) s += (s.empty() ? "" : ",") + x.name;
    return s;
  }

  TempDir dir;
  // Handed to the Model::open calls of these tests, except the two in the first test that pass no
  // options. It is kept far below the limit of five seconds that the test with a second process
  // sets for a save.
  edit::Options options{std::chrono::milliseconds(200)};
};

TEST_F(ModelFiles, WhatDoesNotOpenSaysWhy) {
  std::string why;
  EXPECT_EQ(Model::open(dir.file("fehlt.bin"), why), nullptr);
  EXPECT_EQ(why, "nicht gelesen: gibt es nicht");
  EXPECT_EQ(Model::open(dir.path(), why), nullptr);
  EXPECT_EQ(why, "nicht gelesen: ist ein Ordner");
  EXPECT_EQ(refusal("leer.bin", {}), "unbekanntes Format (die Datei ist leer)");
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // same form is used below wherever the rest of a message is left open.
  EXPECT_EQ(refusal("text.txt", Bytes{'h', 'a', 'l', 'l', 'o', '!', '\n'}).rfind("unbekanntes Format (Signaturbyte", 0),
            0u);
  Bytes not_dbox = dbox_fixture();
  // Records are 64 bytes long and the type byte is at +27, so this is the type of the second
  // record. The message counts both from one: field 28 of record 2.
  not_dbox[64 + 27] = 9;
  EXPECT_NE(refusal("x.dvb", not_dbox).find("Typbyte (Feld 28) von Datensatz 2 ist 0x09"), std::string::npos);
}

TEST_F(ModelFiles, TheSnapshotShowsTheListsAsUtf8) {
  const auto m = open("a.bin", otv_standard_fixture());
  const edit::Snapshot s = m->snapshot();
  EXPECT_EQ(s.revision, 1u);
  EXPECT_EQ(s.file_name, "a.bin");
  EXPECT_EQ(s.format, "OTV-bin, Standard-Layout");
  EXPECT_EQ(s.size, 115420u);
  EXPECT_EQ(s.read_only, "");
  // The fixture is built with a bouquet count of 0 by default; with a count above 0 the places
  // would start locked.
  EXPECT_FALSE(s.places_locked);
  EXPECT_FALSE(s.dirty);
  EXPECT_EQ(s.name_width, 22u);
  EXPECT_EQ(s.value_a_label, "Wert A");
  // In the file the slots are ZDF, Bayern 3, arte, Antenne, Ärger TV. The snapshot splits them
  // into two lists and keeps the slot order within each.
  EXPECT_EQ(names(s.tv), "ZDF,arte,\xC3\x84rger TV");
  EXPECT_EQ(names(s.radio), "Bayern 3,Antenne");
  // Places count from 1 within the list, not over the slots: Ärger TV is in the fifth slot but is
  // third of the TV services.
  EXPECT_EQ(s.tv[2].place, 3u);
  EXPECT_EQ(s.tv[2].type_text, "3 Videotext");
  EXPECT_EQ(s.radio[0].value_a, 28400);
  EXPECT_EQ(s.verdict.front(), "a.bin");
  EXPECT_EQ(s.verdict.back(), "  Ergebnis:    in Ordnung");
  const auto d = open("b.dvb", dbox_fixture());
  // An empty label stands for a value this format does not have, so a dbox list shows value B
  // alone.
  EXPECT_EQ(d->snapshot().value_a_label, "");
  EXPECT_EQ(d->snapshot().value_b_label, "Feld 5-6");
  EXPECT_EQ(d->snapshot().name_width, 20u);
}

TEST_F(ModelFiles, ReadOnlyWithTheReason) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason_start;
  };
  Bytes wrong_check = otv_standard_fixture();
  // Flips one bit in the last word of the file, which holds the WordCheck. The expected reason
  // names the ByteCheck too, so this one bit makes both checks fail.
  wrong_check[115419] ^= 1;
  Bytes tv_count = otv_standard_fixture();
  // The TV count is a big-endian word at 115394, so this sets its low byte from 3 to 4. The checks
  // are stored again afterwards; otherwise the file would be reported as damaged and the count
  // would not be what is tested.
  tv_count[115395] = 4;
  imagekit::store_otv_checks(tv_count, tv_count.size());
  Bytes pid_counts = pid_fixture();
  pid_counts[8029] = 6;  // TV list 6 of 5 services
  // The checks of the changed PID image, as the finishing stages store them.
  imagekit::put_be16_at(pid_counts, 112040, 0);
  // The order matters: the word check is computed while its own slot holds zero, and the byte
  // check comes last, with the word check already in place, the same order in which the operations
  // test recomputes them.
  imagekit::put_be16_at(pid_counts, 112040, imagekit::pid_word_check_of(pid_counts));
  imagekit::put_be16_at(pid_counts, 10, imagekit::pid_byte_check_of(pid_counts));
  // A header of 16 bytes and one record of 32. The 1 set at offset 18 is the type byte, at +2 of
  // that record, and makes it a TV service; the loop below needs one in every case.
  Bytes export_file = {0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC, 0x2C, 0x37, 0, 0, 0, 0, 0, 0, 0, 0};
  export_file.resize(16 + 32, 0);
  export_file[18] = 1;
  const Case cases[] = {
      {"damaged.bin", wrong_check, "Nur zum Ansehen: brovik check nennt die Datei fehlerhaft (WordCheck, ByteCheck)."},
      {"counts.bin", tv_count,
       "Nur zum Ansehen: die Typbytes und die Z\xC3\xA4hler der Listen passen nicht zusammen (der Z\xC3\xA4hler der "
       "TV-Liste sagt 4, die Typbytes ergeben 3 TV-Services)."},
      {"pid.bin", pid_counts,
       "Nur zum Ansehen: die Typbytes und die Z\xC3\xA4hler der Listen passen nicht zusammen (der Z\xC3\xA4hler der "
       "TV-Liste sagt 6, mehr als die 5 Services; TV-Liste 6 und Radio-Liste 2 ergeben nicht die 5 Services)."},
      {"tmp.dvb", export_file, "Nur zum Ansehen: tmp.dvb ist der Zwischenschritt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = open(c.name, c.bytes);
    const edit::Snapshot s = m->snapshot();
    EXPECT_EQ(s.read_only.rfind(c.reason_start, 0), 0u) << s.read_only;
    EXPECT_TRUE(m->read_only());
    // at() throws on an empty list, so a new case must hold at least one TV service, even if its
    // file is otherwise broken.
    const std::uint32_t first[] = {s.tv.at(0).id};
    EXPECT_EQ(m->move(1, first, 1).status, Status::refused);
    EXPECT_EQ(m->rename(1, first[0], "x").status, Status::refused);
    EXPECT_EQ(m->save(1).status, Status::refused);
    // Read-only refuses the save under a new name as well, so a file found faulty is not copied on
    // as if it were fine.
    EXPECT_EQ(m->save_as(1, "neu.bin").status, Status::refused);
    EXPECT_FALSE(m->snapshot().can_undo);
    // A refused call leaves no step to undo and does not raise the revision, which is why revision
    // 1 can be used for every call above.
    EXPECT_EQ(m->revision(), 1u);
    EXPECT_EQ(read_file(dir.file(c.name)), c.bytes);
  }
}

TEST_F(ModelFiles, BouquetsLockThePlacesUntilUnlocked) {
  const auto m = open("b.bin", otv_standard_fixture(3));
  edit::Snapshot s = m->snapshot();
  ASSERT_TRUE(s.places_locked);
  EXPECT_EQ(s.places_locked_why.rfind("Diese Datei hat 3 Favoritenlisten (Bouquets), die Brovik nicht liest.", 0), 0u);
  const std::uint32_t zdf[] = {id_named(*m, "ZDF")};
  EXPECT_EQ(m->move(1, zdf, 2).status, Status::refused);
  // Renaming leaves the service in its place, so the lock does not cover it. The refused move
  // before it did not count, hence still revision 1.
  EXPECT_EQ(m->rename(1, zdf[0], "ZDF HD").status, Status::ok);
  // Unlocking counts as a change of its own: it takes revision 2 and leaves 3, so a page that
  // still shows the locked state becomes stale.
  const edit::Result unlocked = m->unlock_places(2);
  EXPECT_EQ(unlocked.status, Status::ok);
  EXPECT_EQ(unlocked.revision, 3u);
  EXPECT_FALSE(m->snapshot().places_locked);
  EXPECT_EQ(m->move(3, zdf, 2).status, Status::ok);
  // No count is passed for this format: its places are locked on opening in any case, and the
  // reason given is a different one.
  const auto v = open("MAX_71.bin", v71_fixture());
  EXPECT_TRUE(v->snapshot().places_locked);
  EXPECT_EQ(v->snapshot().places_locked_why.rfind("Ein v7.1-Bild nennt immer Favoritenlisten (Bouquets)", 0), 0u);
}

TEST_F(ModelFiles, RenameTakesUtf8AndRefusesWhatWindows1252CannotHold) {
  const auto m = open("a.bin", otv_standard_fixture());
  const std::uint32_t zdf = id_named(*m, "ZDF");
  EXPECT_EQ(m->rename(1, zdf, "S\xC3\xBC" "dwest \xE2\x82\xAC").status, Status::ok);  // "Südwest €"
  // The name has 9 characters but 12 bytes in UTF-8, two for the ü and three for the euro sign, so
  // 12 bytes are compared.
  EXPECT_EQ(names(m->snapshot().tv).substr(0, 12), "S\xC3\xBC" "dwest \xE2\x82\xAC");
  const std::vector<std::uint8_t> b = m->bytes();
  // The first record starts at 16 and its name at +3, so the name begins at 19. In Windows-1252
  // each of the 9 characters is one byte, which ends it before 28; the euro sign is 0x80.
  EXPECT_EQ(std::string(b.begin() + 19, b.begin() + 28), "S\xFC" "dwest \x80");
  const edit::Result star = m->rename(2, zdf, "ZDF \xE2\x98\x85");  // a star
  EXPECT_EQ(star.status, Status::refused);
  EXPECT_EQ(star.message, "Das Zeichen \"\xE2\x98\x85\" gibt es in Windows-1252 nicht: die Box kann es nicht zeigen");
  // C3 opens a sequence of two bytes and nothing follows it. Such input is refused, not shortened
  // or replaced.
  EXPECT_EQ(m->rename(2, zdf, "ZDF \xC3").status, Status::refused);  // a broken sequence
  const edit::Result longer = m->rename(2, zdf, std::string(23, 'x'));
  EXPECT_EQ(longer.message, "Der Name ist zu lang: 23 Zeichen, h\xC3\xB6" "chstens 22");
  // Umlauts are one byte each in the file: 22 of them fit.
  std::string umlauts;
  // The result is 44 bytes of UTF-8. The limit of 22 is applied after the conversion; measured on
  // the input, this name would be refused.
  for (int i = 0; i < 22; ++i) umlauts += "\xC3\xA4";
  EXPECT_EQ(m->rename(2, zdf, umlauts).status, Status::ok);
  // Two renames succeeded, 1 to 2 and 2 to 3; the three refused ones in between left the number
  // alone.
  EXPECT_EQ(m->revision(), 3u);
}

TEST_F(ModelFiles, AStaleRevisionChangesNothing) {
  const auto m = open("a.bin", otv_standard_fixture());
  const std::uint32_t zdf[] = {id_named(*m, "ZDF")};
  ASSERT_EQ(m->move(1, zdf, 3).status, Status::ok);
  const std::vector<std::uint8_t> now = m->bytes();
  // The model is at revision 2. The calls name 1, 0 and 7, so a number that is too high is stale
  // just like one that is too low: only the exact current revision is accepted. The calls in the
  // braces run from left to right on the same model.
  for (const edit::Result& r : {m->move(1, zdf, 1), m->remove(1, zdf), m->undo(1), m->sort_by_name(0, List::tv),
                                m->save(1), m->save_as(7, "x.bin"), m->reload(1), m->unlock_places(1)}) {
    EXPECT_EQ(r.status, Status::stale);
    EXPECT_EQ(r.revision, 2u);
  }
  EXPECT_EQ(m->bytes(), now);
  // save_as was among the stale calls, and it must give up before it creates its file.
  EXPECT_FALSE(file_exists(dir.file("x.bin")));
  EXPECT_TRUE(m->dirty());
}

TEST_F(ModelFiles, SaveKeepsTheOpenedFileAsBakOnceAndNeverOverwritesOne) {
  const Bytes opened = otv_standard_fixture();
  // The plain backup name is taken by a foreign file before the save, which therefore has to turn
  // to a.bin.bak.1 and leave these three bytes alone.
  write_file(dir.file("a.bin.bak"), {1, 2, 3});
  const auto m = open("a.bin", opened);
  const std::uint32_t zdf[] = {id_named(*m, "ZDF")};
  // Saving without an edit writes the opened bytes.
  edit::Result r = m->save(1);
  ASSERT_EQ(r.status, Status::ok) << r.message;
  EXPECT_EQ(read_file(dir.file("a.bin")), opened);
  EXPECT_EQ(read_file(dir.file("a.bin.bak.1")), opened);
  EXPECT_EQ(read_file(dir.file("a.bin.bak")), (Bytes{1, 2, 3}));
  EXPECT_EQ(r.message, "Gespeichert: a.bin, die ge\xC3\xB6" "ffnete Datei liegt als a.bin.bak.1 daneben");
  EXPECT_TRUE(r.check_fine);
  EXPECT_EQ(r.check.back(), "  Ergebnis:    in Ordnung");
  // The revision is taken from the save's result, since a save raises it too; a literal 1 would be
  // stale here.
  ASSERT_EQ(m->move(r.revision, zdf, 3).status, Status::ok);
  EXPECT_TRUE(m->dirty());
  r = m->save(m->revision());
  ASSERT_EQ(r.status, Status::ok);
  EXPECT_FALSE(m->dirty());
  EXPECT_EQ(read_file(dir.file("a.bin")), m->bytes());
  // The second save added no a.bin.bak.2: the backup holds the file as it was opened, and it is
  // made once for that file, not once per save.
  EXPECT_EQ(list_dir(dir.path()), "a.bin a.bin.bak a.bin.bak.1");
  // Undone after the save: dirty again, and the save writes the opened bytes back.
  ASSERT_EQ(m->undo(m->revision()).status, Status::ok);
  // Dirty means different from what was last saved, not from what was opened. The undo restores
  // the opened bytes, yet the file on disk holds the moved order.
  EXPECT_TRUE(m->dirty());
  ASSERT_EQ(m->save(m->revision()).status, Status::ok);
  EXPECT_EQ(read_file(dir.file("a.bin")), opened);
  // The program itself, run as a separate process, has to accept the file the model wrote.
  const RunResult check = run_brovik_args(dir.path(), {"check", "a.bin"});
  EXPECT_EQ(check.exit_code, 0) << check.out;
}

// A file system whose first write to a temporary file of a save never ends
// (the save is killed there), after it has made the file `mark`.
class StopsInASave final : public ForwardingFileOps {
 public:
  explicit StopsInASave(std::string mark) : mark_(std::move(mark)) {}
  int open(const char* path, int flags, mode_t mode) override {
    const int fd = posix().open(path, flags, mode);
    const std::string name = path;
    // Remembers the descriptor, because write() is given no path. The length test comes first: for
    // a name shorter than four characters the subtraction would wrap around and compare() would
    // throw.
    if (fd >= 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) fd_ = fd;
    return fd;
  }
  ssize_t write(int fd, const void* buf, std::size_t n) override {
    if (fd == fd_) {
      write_file(mark_, {1});
      // pause() returns after a handled signal, so it is called in a loop; the process stays here
      // until it is killed.
      for (;;) pause();
    }
    return posix().write(fd, buf, n);
  }

 private:
  std::string mark_;
  // No open file has descriptor -1, so writes pass through until a temporary file has been opened.
  int fd_ = -1;
};

// An editor killed in the middle of a save leaves the temporary file it
// wrote; the next save of the file (holding the folder's lock) removes
// such files of the file and of its backups whose process is gone, and
// leaves those of a process that lives.
TEST_F(ModelFiles, WhatASaveKilledMidwayLeftIsRemovedByTheNextSave) {
  const Bytes opened = otv_standard_fixture();
  write_file(dir.file("a.bin"), opened);
  TempDir outside;
  // The mark is kept in a second folder so that it does not turn up in the listings of the folder
  // under test.
  const std::string mark = outside.file("saving");
  const pid_t editor = fork();
  if (editor == 0) {
    std::string why;
    // The child opens its model before the stopping file system is installed, so only the save can
    // run into it.
    const auto m = Model::open(dir.file("a.bin"), why, options);
    StopsInASave stops(mark);
    ScopedFileOps installed(stops);
    if (m) m->save(1);
    // Reached only if the save returns or the open failed. _exit skips the destructors, so the
    // child does not clean up the temporary folders the parent still uses, and it does not go on
    // running tests.
    _exit(1);
  }
  // Looks every 5 ms for about 10 seconds at most. The mark shows that the child has opened its
  // temporary file and is now inside write().
  for (int waited = 0; waited < 10000 && !file_exists(mark); waited += 5) usleep(5000);
  ASSERT_TRUE(file_exists(mark));
  kill(editor, SIGKILL);
  // A killed child keeps its process number until it has been waited for, so it has to be
  // collected before it can count as gone.
  waitpid(editor, nullptr, 0);
  const std::string killed = std::to_string(editor);
  // The temporary file belongs to the backup, not to a.bin: the save writes the backup first, so a
  // kill at this point leaves the opened file untouched.
  EXPECT_EQ(list_dir(dir.path()), "a.bin a.bin.bak." + killed + ".tmp");
  const std::string alive = std::to_string(getpid());
  // Four more leftovers: two of the dead process, for the file and for a numbered backup, one of
  // this living process, and one of the dead process for another file. Only the first two may be
  // removed, along with the one the killed save really left.
  write_file(dir.file("a.bin." + killed + ".tmp"), {1});
  write_file(dir.file("a.bin.bak.3." + killed + "-1.tmp"), {1});
  write_file(dir.file("a.bin." + alive + "-1.tmp"), {2});
  write_file(dir.file("b.bin." + killed + ".tmp"), {2});
  const auto m = open("a.bin", opened);
  ASSERT_EQ(m->save(1).status, Status::ok);
  EXPECT_EQ(list_dir(dir.path()), "a.bin a.bin." + alive + "-1.tmp a.bin.bak b.bin." + killed + ".tmp");
}

TEST_F(ModelFiles, AFileChangedOnDiskIsNotOverwritten) {
  const Bytes opened = otv_standard_fixture();
  const auto m = open("a.bin", opened);
  const std::uint32_t zdf[] = {id_named(*m, "ZDF")};
  ASSERT_EQ(m->move(1, zdf, 3).status, Status::ok);
  EXPECT_FALSE(m->changed_on_disk());
  Bytes other = opened;
  // Changes one letter in the first service's name and keeps the length, so a comparison of sizes
  // alone would miss it.
  other[20] = 'Q';
  write_file(dir.file("a.bin"), other);  // same size, a new time
  EXPECT_TRUE(m->changed_on_disk());
  EXPECT_TRUE(m->snapshot().changed_on_disk);
  edit::Result r = m->save(2);
  EXPECT_EQ(r.status, Status::changed_on_disk);
  EXPECT_EQ(read_file(dir.file("a.bin")), other);
  EXPECT_FALSE(file_exists(dir.file("a.bin.bak")));
  // "Speichern unter" writes the edit beside it; a reload takes the other.
  r = m->save_as(2, "b.bin");
  ASSERT_EQ(r.status, Status::ok) << r.message;
  EXPECT_EQ(r.written, "b.bin");
  EXPECT_EQ(read_file(dir.file("b.bin")), m->bytes());
  EXPECT_EQ(m->snapshot().file_name, "b.bin");
  EXPECT_FALSE(m->changed_on_disk());
  // b.bin did not exist before, so there was no earlier file to keep and no .bak is made.
  EXPECT_EQ(list_dir(dir.path()), "a.bin b.bin");
  // The model goes on with b.bin; saving it again makes no .bak of it.
  ASSERT_EQ(m->save(r.revision).status, Status::ok);
  EXPECT_EQ(list_dir(dir.path()), "a.bin b.bin");
}

TEST_F(ModelFiles, ReloadReadsTheFileAgainAndStartsTheHistoryAnew) {
  const auto m = open("a.bin", otv_standard_fixture());
  const std::uint32_t zdf[] = {id_named(*m, "ZDF")};
  ASSERT_EQ(m->remove(1, zdf).status, Status::ok);
  write_file(dir.file("a.bin"), pid_fixture());
  // The deleted service is dropped without a question. The revision goes on to 3 and does not
  // restart at 1, so a page that still holds 1 or 2 cannot be mistaken for a current one.
  const edit::Result r = m->reload(2);
  ASSERT_EQ(r.status, Status::ok);
  EXPECT_EQ(r.revision, 3u);
  const edit::Snapshot s = m->snapshot();
  EXPECT_EQ(s.format, "PID-bin");
  EXPECT_EQ(names(s.tv), "ZDF,arte,\xC3\x84rger TV");
  EXPECT_FALSE(s.can_undo);
  EXPECT_FALSE(s.dirty);
  std::remove(dir.file("a.bin").c_str());
  // The file is gone by now. A reload that cannot read it reports that and keeps the model as it
  // was, as the format checked next shows.
  EXPECT_EQ(m->reload(3).status, Status::read_failed);
  EXPECT_EQ(m->snapshot().format, "PID-bin");
}

TEST_F(ModelFiles, SaveAsRefusesNamesThatAreNotNewBareNames) {
  const auto m = open("a.bin", otv_standard_fixture());
  write_file(dir.file("da.bin"), {1});
  // These cover an empty name, names that lead out of the folder or into another, the two working
  // files in either case of letters, names already taken, among them the opened file's own, and a
  // control character.
  for (const char* name : {"", "../x", "sub/x.bin", "..", ".", "tmp.bin", "bin.tmp", "TMP.BIN", "da.bin", "a.bin",
                           "x\ny"}) {
    const edit::Result r = m->save_as(1, name);
    EXPECT_EQ(r.status, Status::name_refused) << name;
    EXPECT_NE(r.message, "") << name;
  }
  EXPECT_EQ(list_dir(dir.path()), "a.bin da.bin");
  EXPECT_EQ(m->save_as(1, "../x").message, "Nur ein Dateiname im selben Ordner, ohne \"/\"");
  EXPECT_EQ(m->save_as(1, "da.bin").message, "Eine Datei dieses Namens gibt es schon: da.bin");
  EXPECT_EQ(m->save_as(1, "tmp.bin").message, "tmp.bin und bin.tmp sind die Arbeitsdateien der Umsetzungen");
}

TEST_F(ModelFiles, AFailingCallLeavesTheFileAsItWasAndNoFileBehind) {
  const Bytes opened = otv_standard_fixture();
  // Ten kinds of call, each failing with EIO at its first and then at its second use: 20 rounds,
  // each with a fresh folder and a fresh model so that no round sees what another left.
  for (const FileCall call : {FileCall::open, FileCall::write, FileCall::fsync, FileCall::fchmod, FileCall::rename,
                              FileCall::close, FileCall::stat, FileCall::lstat, FileCall::access, FileCall::flock}) {
    for (int n = 1; n <= 2; ++n) {
      SCOPED_TRACE(std::string(name_of(call)) + " #" + std::to_string(n));
      TempDir folder;
      write_file(folder.file("a.bin"), opened);
      std::string why;
      const auto m = Model::open(folder.file("a.bin"), why, options);
      ASSERT_NE(m, nullptr);
      const std::uint32_t one[] = {m->snapshot().tv[0].id};
      ASSERT_EQ(m->move(1, one, 3).status, Status::ok);
      FaultyFileOps ops(call, n, EIO);
      edit::Result r;
      {
        // The faulty calls apply to the save alone. The scope ends before the folder is examined
        // and before the second try, which both need a working file system.
        ScopedFileOps scope(ops);
        r = m->save(2);
      }
      // The save made fewer than n calls of this kind, so nothing failed and the round has nothing
      // to show.
      if (!ops.fired()) continue;
      // Written whole and said so, or not written and said why: the
      // closing of a folder that was only stored may fail unnoticed.
      const std::string left = list_dir(folder.path());
      if (r.status == Status::ok) {
        // A .bak name that could not be looked up counts as taken.
        EXPECT_EQ(read_file(folder.file("a.bin")), m->bytes());
        EXPECT_TRUE(left == "a.bin a.bin.bak" || left == "a.bin a.bin.bak.1") << left;
        // "a.bin " is six characters long, so the rest of the listing is the name of the backup,
        // whichever of the two it is.
        EXPECT_EQ(read_file(folder.file(left.substr(6))), opened);
        continue;
      }
      EXPECT_EQ(r.status, Status::write_failed) << r.message;
      EXPECT_EQ(r.message.rfind("Nicht gespeichert: ", 0), 0u) << r.message;
      EXPECT_EQ(read_file(folder.file("a.bin")), opened);
      // The failure may come after the backup was put in place, so a finished a.bin.bak may
      // remain; a temporary file may not.
      EXPECT_TRUE(left == "a.bin" || left == "a.bin a.bin.bak") << left;
      EXPECT_TRUE(m->dirty());
      // The next try goes through.
      ASSERT_EQ(m->save(m->revision()).status, Status::ok);
      EXPECT_EQ(read_file(folder.file("a.bin")), m->bytes());
      // The backup is a.bin.bak in either case: one left by the failed try is used again, and the
      // second try does not start an a.bin.bak.1.
      EXPECT_EQ(read_file(folder.file("a.bin.bak")), opened);
    }
  }
}

TEST_F(ModelFiles, SavedFilesKeepTheirPermissionBits) {
  write_file(dir.file("a.bin"), otv_standard_fixture());
  ::chmod(dir.file("a.bin").c_str(), 0640);
  std::string why;
  const auto m = Model::open(dir.file("a.bin"), why, options);
  ASSERT_NE(m, nullptr);
  const std::uint32_t one[] = {m->snapshot().tv[0].id};
  ASSERT_EQ(m->remove(1, one).status, Status::ok);
  ASSERT_EQ(m->save(2).status, Status::ok);
  // The removal left revision 2 and the save raised it to 3. The new file takes its bits from the
  // opened one, though it had no earlier file of its own.
  ASSERT_EQ(m->save_as(3, "b.bin").status, Status::ok);
  for (const char* name : {"a.bin", "a.bin.bak", "b.bin"}) {
    struct stat st {};
    ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds. 0640 differs from the 0644 that
    // new files get under the usual umask of 022, so a match means the bits were carried over.
    EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
  }
}

TEST_F(ModelFiles, TheConversionsOfTheFormatRunAsBrovikConvertRunsThem) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::string> files;
  };
  // The expected files are in the order the model offers them. A name can appear twice, such as
  // Action.bin and JSTV.bin, because different conversions write to the same file name; the last
  // two formats offer none.
  const Case cases[] = {
      {"otv.bin", otv_standard_fixture(),
       {"Easy.bin", "Matrix65.bin", "McZap.bin", "Matrix69.bin", "JSTV.bin", "Conax.bin", "Action.bin",
        "Matrix70w.bin", "Action.bin", "JSTV.bin", "GSX_2MB.bin", "GSX_4MB.bin", "Matrix35CW.bin", "MAX_71.bin"}},
      {"pid.bin", pid_fixture(),
       {"Matrix65.bin", "McZap.bin", "Matrix69.bin", "JSTV.bin", "Conax.bin", "Action.bin", "Matrix69.bin",
        "Action.bin", "JSTV.bin", "GSX_2MB.bin", "GSX_4MB.bin", "Matrix35CW.bin"}},
      {"-d.dvb", dbox_fixture(), {"tmp.dvb"}},
      {"later.bin", otv_later_fixture(), {}},
      {"MAX_71.bin", v71_fixture(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = open(c.name, c.bytes);
    const std::vector<edit::Conversion> conversions = m->conversions();
    std::vector<std::string> files;
    for (const edit::Conversion& x : conversions) files.push_back(x.file);
    EXPECT_EQ(files, c.files);
  }
  // Each runs: the program with the arguments in the file's folder writes the file named.
  const auto m = open("-d.dvb", dbox_fixture());
  const edit::Conversion dbox = m->conversions().at(0);
  // The file name starts with a dash, so the "--" before it is needed; without it the program
  // would read the name as an option. The number after --nach is not simply the place in the list:
  // here the first entry has 2, while the third entry for the OTV file below has 3.
  EXPECT_EQ(dbox.arguments, (std::vector<std::string>{"convert", "--von", "dbox", "--nach", "2", "--", "-d.dvb"}));
  EXPECT_FALSE(dbox.exists);
  const RunResult r = run_brovik_args(dir.path(), dbox.arguments);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_TRUE(file_exists(dir.file("tmp.dvb")));
  // Whether the target exists is looked up again on each call of conversions(), so the file just
  // written shows without a reload.
  EXPECT_TRUE(m->conversions().at(0).exists);
  const auto otv = open("otv.bin", otv_standard_fixture());
  const edit::Conversion mczap = otv->conversions().at(2);
  EXPECT_EQ(mczap.arguments, (std::vector<std::string>{"convert", "--nach", "3", "--", "otv.bin"}));
  // A satellite table of zero bytes is enough here: only the exit code and the size of the result
  // are checked, not its content.
  write_file(dir.file("Default.bin"), Bytes(1312, 0));
  EXPECT_EQ(run_brovik_args(dir.path(), mczap.arguments).exit_code, 0);
  EXPECT_EQ(read_file(dir.file("McZap.bin")).size(), 115420u);
}

TEST_F(ModelFiles, ASaveWaitsForAnotherRunInTheFolderAShortWhileOnly) {
  const Bytes opened = otv_standard_fixture();
  const auto m = open("a.bin", opened);
  const std::uint32_t zdf[] = {id_named(*m, "ZDF")};
  ASSERT_EQ(m->remove(1, zdf).status, Status::ok);
  {
    // The other process is told to hold the lock for 10 seconds and the save must be back within
    // 5, so it has to give up by itself and cannot simply have waited the other out.
    OtherProcess other(dir.path(), std::chrono::milliseconds(10000));
    ASSERT_TRUE(other.held());
    const auto before = std::chrono::steady_clock::now();
    const edit::Result r = m->save(2);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(5000));
    EXPECT_EQ(r.status, Status::lock_busy);
    EXPECT_EQ(r.message.rfind("Nicht gespeichert: ein anderer Lauf von Brovik arbeitet gerade in diesem Ordner.", 0),
              0u);
    EXPECT_EQ(m->save_as(2, "b.bin").status, Status::lock_busy);
    // Neither try left a temporary file, a backup or b.bin: without the lock nothing is written
    // into the folder.
    EXPECT_EQ(list_dir(dir.path()), "a.bin");
    EXPECT_EQ(read_file(dir.file("a.bin")), opened);
  }
  // Held by this process already (taken again: no wait, nothing let go).
  const FolderLock held = FolderLock::take(dir.path());
  ASSERT_EQ(held.state(), FolderLock::State::taken);
  // The busy tries did not raise the revision, so 2 still holds and the edit can be saved as it
  // is.
  ASSERT_EQ(m->save(2).status, Status::ok);
  EXPECT_EQ(read_file(dir.file("a.bin")), m->bytes());
  // Asked without any wait while `held` is still alive: the answer shows that the save, on
  // finishing, did not release the lock its own process had taken before.
  EXPECT_EQ(FolderLock::take_within(dir.path(), std::chrono::milliseconds(0)).state(), FolderLock::State::already_held);
}

}  // namespace
}  // namespace brovik::test
