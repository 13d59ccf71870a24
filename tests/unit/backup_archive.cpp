// Backup archives made, read back, and hostile ones refused.
#include "formats/Backup.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "formats/Digest.h"
#include "support/DataFiles.h"

namespace tanvel {
namespace {

using test::recordBytes;

// One entry of a hand-made archive, for archives no TANVEL would make.
struct RawEntry {
  std::string name;
  std::string bytes;
  unsigned type = AE_IFREG;
  std::string linkTarget = {};  // a symbolic or (hard) a hard link's target
  bool hard = false;
};

la_ssize_t append(archive*, void* out, const void* bytes, size_t count) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), count);
  return static_cast<la_ssize_t>(count);
}

std::string rawArchive(const std::vector<RawEntry>& entries, bool gzip = true) {
  std::unique_ptr<archive, int (*)(archive*)> a(archive_write_new(), archive_write_free);
  std::string out;
  archive_write_set_format_pax_restricted(a.get());
  if (gzip) archive_write_add_filter_gzip(a.get());
  archive_write_open2(a.get(), &out, nullptr, append, nullptr, nullptr);
  for (const RawEntry& e : entries) {
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entry.get(), e.name.c_str());
    archive_entry_set_filetype(entry.get(), e.type);
    archive_entry_set_perm(entry.get(), 0644);
    if (e.type == AE_IFLNK) archive_entry_set_symlink(entry.get(), e.linkTarget.c_str());
    if (e.hard) archive_entry_set_hardlink(entry.get(), e.linkTarget.c_str());
    if (e.type == AE_IFCHR) archive_entry_set_rdev(entry.get(), 0x0103);
    archive_entry_set_size(entry.get(), e.type == AE_IFREG && !e.hard ? static_cast<la_int64_t>(e.bytes.size()) : 0);
    EXPECT_EQ(archive_write_header(a.get(), entry.get()), ARCHIVE_OK) << e.name;
    if (!e.bytes.empty()) archive_write_data(a.get(), e.bytes.data(), e.bytes.size());
  }
  archive_write_close(a.get());
  return out;
}

// Any bytes as one gzip stream, for a tar followed by what no tar writer puts there.
std::string gzipped(const std::string& bytes) {
  std::unique_ptr<archive, int (*)(archive*)> a(archive_write_new(), archive_write_free);
  std::string out;
  archive_write_set_format_raw(a.get());
  archive_write_add_filter_gzip(a.get());
  archive_write_set_bytes_in_last_block(a.get(), 1);
  archive_write_open2(a.get(), &out, nullptr, append, nullptr, nullptr);
  std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname(entry.get(), "raw");
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  EXPECT_EQ(archive_write_header(a.get(), entry.get()), ARCHIVE_OK);
  archive_write_data(a.get(), bytes.data(), bytes.size());
  archive_write_close(a.get());
  return out;
}

std::string manifestLine(const std::string& name, const std::string& bytes) {
  return sha256Hex(bytes) + " " + std::to_string(bytes.size()) + " " + name + "\n";
}

// A directory and a log of three records, as a folder holds them.
std::vector<NamedBytes> smallFolder() {
  std::string records;
  for (int k = 1; k <= 3; ++k) {
    records += recordBytes(1000.0f * k, "01-0" + std::to_string(k) + "-24", "Oil change", 35.5f);
  }
  return {{"TANLIST.DAT", test::directoryFile({test::slotBytes(1, "Blue van", "01-03-2024")})},
          {"TNVL1.DAT", records},
          {"tanstrg.dat", test::emptyPresetsFile()}};
}

std::string manifestOf(const std::vector<NamedBytes>& files) {
  std::string manifest = std::string(backupFormatLine) + "\n";
  for (const NamedBytes& file : files) manifest += manifestLine(file.name, file.bytes);
  return manifest;
}

// The archive of a folder's files made by hand: the manifest, then the entries.
std::string handMade(const std::string& manifest, std::vector<RawEntry> entries) {
  entries.insert(entries.begin(), RawEntry{backupManifestName, manifest});
  return rawArchive(entries);
}

std::vector<RawEntry> entriesOf(const std::vector<NamedBytes>& files) {
  std::vector<RawEntry> entries;
  for (const NamedBytes& file : files) entries.push_back({file.name, file.bytes});
  return entries;
}

TEST(BackupArchive, GivesBackTheFilesByteForByteUnderTheirExactNames) {
  std::vector<NamedBytes> files = smallFolder();
  files.push_back({"tnvl12.dat", std::string(128 * 40, '\x7f')});  // a name in lower case stays so
  files.push_back({"intervals.txt", "Oil change: 5000 miles, 6 months\n"});
  files.push_back({"TNVL2.DAT", ""});
  const BackupArchive made = makeBackupArchive(files, 1'798'156'800);
  ASSERT_EQ(made.problem, "");
  const BackupContents read = readBackupArchive(made.bytes);
  ASSERT_TRUE(read.ok()) << read.problem;
  ASSERT_EQ(read.files.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    EXPECT_EQ(read.files[i].name, files[i].name);
    EXPECT_EQ(read.files[i].bytes, files[i].bytes);
  }
  EXPECT_EQ(makeBackupArchive(files, 1'798'156'800).bytes, made.bytes) << "the same files give the same archive";
}

TEST(BackupArchive, AnEmptyFolderMakesABackupOfNoFiles) {
  const BackupArchive made = makeBackupArchive({}, 0);
  ASSERT_EQ(made.problem, "");
  const BackupContents read = readBackupArchive(made.bytes);
  EXPECT_TRUE(read.ok()) << read.problem;
  EXPECT_TRUE(read.files.empty());
}

TEST(BackupArchive, TheManifestIsPlainTextReadableByAnyTar) {
  const std::vector<NamedBytes> files = smallFolder();
  const BackupArchive made = makeBackupArchive(files, 0);
  std::unique_ptr<archive, int (*)(archive*)> a(archive_read_new(), archive_read_free);
  archive_read_support_filter_all(a.get());
  archive_read_support_format_all(a.get());
  ASSERT_EQ(archive_read_open_memory(a.get(), made.bytes.data(), made.bytes.size()), ARCHIVE_OK);
  archive_entry* entry = nullptr;
  ASSERT_EQ(archive_read_next_header(a.get(), &entry), ARCHIVE_OK);
  EXPECT_STREQ(archive_entry_pathname(entry), "MANIFEST");
  EXPECT_EQ(archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK, ARCHIVE_FORMAT_TAR);
  EXPECT_EQ(archive_filter_code(a.get(), 0), ARCHIVE_FILTER_GZIP);
  std::string manifest(static_cast<std::size_t>(archive_entry_size(entry)), '\0');
  archive_read_data(a.get(), manifest.data(), manifest.size());
  EXPECT_EQ(manifest, "TANVEL backup 1\n" + manifestLine("TANLIST.DAT", files[0].bytes) +
                          manifestLine("TNVL1.DAT", files[1].bytes) + manifestLine("tanstrg.dat", files[2].bytes));
}

TEST(BackupArchive, DigestIsSha256) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(BackupArchive, MakesNoBackupThatCouldNotBeRestored) {
  struct Case {
    const char* what;
    std::vector<NamedBytes> files;
    const char* problem;
  } cases[] = {
      {"a name TANVEL does not keep", {{"notes.txt", "x"}}, "notes.txt is not a file TANVEL keeps"},
      {"a path", {{"sub/TNVL1.DAT", "x"}}, "sub/TNVL1.DAT is not a file TANVEL keeps"},
      {"one file twice", {{"TNVL1.DAT", "a"}, {"tnvl1.dat", "b"}}, "tnvl1.dat is there twice (case aside)"},
      {"a file bigger than a data file can be",
       {{"TNVL1.DAT", std::string(largestBackupFile + 1, '\0')}},
       "TNVL1.DAT is 8388609 bytes, more than a data file can be (8388608)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BackupArchive made = makeBackupArchive(c.files, 0);
    EXPECT_EQ(made.problem, c.problem);
    EXPECT_TRUE(made.bytes.empty());
  }
}

TEST(BackupArchive, RefusesATamperedOrForeignArchiveWithItsReason) {
  const std::vector<NamedBytes> files = smallFolder();
  const BackupArchive made = makeBackupArchive(files, 0);
  const std::string manifest = manifestOf(files);
  std::vector<RawEntry> plainEntries = entriesOf(files);
  plainEntries.insert(plainEntries.begin(), RawEntry{backupManifestName, manifest});
  std::vector<NamedBytes> changed = files;
  changed[1].bytes[200] ^= 1;  // one byte of record 2
  std::vector<NamedBytes> longer = files;
  longer[1].bytes += recordBytes(4000, "01-04-24", "Tyres", 400);
  const std::string otherManifest = manifestOf({files[0], files[1]});
  std::vector<RawEntry> withExtra = entriesOf(files);
  withExtra.push_back({"TNVL2.DAT", "extra"});
  const std::string afterEnd =
      "the archive has data after its end (a backup is one tar compressed with gzip, and nothing after it)";

  struct Case {
    const char* what;
    std::string archive;
    std::string problem;
  } cases[] = {
      {"one byte changed in a file", handMade(manifest, entriesOf(changed)),
       "TNVL1.DAT: its SHA-256 is not the manifest's (the file was changed or damaged)"},
      {"a file longer than its manifest line", handMade(manifest, entriesOf(longer)),
       "TNVL1.DAT: 512 bytes, the manifest says 384"},
      {"a path with ..", handMade(manifest, {{"../TNVL1.DAT", files[1].bytes}}),
       "../TNVL1.DAT: a path with .., which leaves the folder"},
      {"a .. further in", handMade(manifest, {{"a/../../TNVL1.DAT", files[1].bytes}}),
       "a/../../TNVL1.DAT: a path with .., which leaves the folder"},
      {"an absolute path", handMade(manifest, {{"/tmp/TNVL1.DAT", files[1].bytes}}),
       "/tmp/TNVL1.DAT: an absolute path, which leaves the folder"},
      {"a path into a folder", handMade(manifest, {{"old/TNVL1.DAT", files[1].bytes}}),
       "old/TNVL1.DAT: a path into a folder; a backup holds the data files alone"},
      {"a symbolic link", handMade(manifest, {{"TNVL1.DAT", "", AE_IFLNK, "/etc/passwd"}}),
       "TNVL1.DAT: a symbolic link"},
      {"a hard link",
       handMade(manifest, {{"TANLIST.DAT", files[0].bytes}, {"TNVL1.DAT", "", AE_IFREG, "TANLIST.DAT", true}}),
       "TNVL1.DAT: a hard link"},
      {"a device", handMade(manifest, {{"TNVL1.DAT", "", AE_IFCHR}}), "TNVL1.DAT: a device"},
      {"a FIFO", handMade(manifest, {{"TNVL1.DAT", "", AE_IFIFO}}), "TNVL1.DAT: a FIFO"},
      {"a folder", handMade(manifest, {{"TNVL1.DAT", "", AE_IFDIR}}), "TNVL1.DAT/: a folder"},
      {"a name TANVEL does not keep", handMade(manifest, {{".bashrc", "echo"}}),
       ".bashrc: not a file TANVEL keeps"},
      {"a record file name of four digits", handMade(manifest, {{"TNVL1000.DAT", "x"}}),
       "TNVL1000.DAT: not a file TANVEL keeps"},
      {"one file twice, case aside", handMade(manifest, {{"TNVL1.DAT", files[1].bytes}, {"tnvl1.dat", files[1].bytes}}),
       "tnvl1.dat: there twice in the archive (case aside)"},
      {"a file the manifest does not name", handMade(manifest, withExtra),
       "TNVL2.DAT: in the archive but not in its manifest"},
      {"a manifest file missing from the archive", handMade(manifest, {{"TANLIST.DAT", files[0].bytes}}),
       "TNVL1.DAT: in the manifest but not in the archive"},
      {"a manifest that names other digests", handMade(otherManifest, entriesOf(files)),
       "tanstrg.dat: in the archive but not in its manifest"},
      {"no manifest", rawArchive(entriesOf(files)), "no MANIFEST in the archive: not a TANVEL backup"},
      {"two manifests", handMade(manifest, {{"MANIFEST", manifest}}),
       "MANIFEST: there twice in the archive (case aside)"},
      {"a manifest of a newer format", handMade("TANVEL backup 2\n", {}),
       "MANIFEST: format 2; this TANVEL reads format 1"},
      {"a manifest of something else", handMade("hello\n", {}), "MANIFEST: not a TANVEL backup's manifest"},
      {"an empty manifest", handMade("", {}), "MANIFEST: empty; not a TANVEL backup's manifest"},
      {"a manifest line cut short", handMade("TANVEL backup 1\n" + sha256Hex("") + " 0 TNVL1.DAT", {{"TNVL1.DAT", ""}}),
       "MANIFEST: line 2 does not end"},
      {"a manifest line that is no digest",
       handMade("TANVEL backup 1\nxyz 0 TNVL1.DAT\n", {{"TNVL1.DAT", ""}}), "MANIFEST: line 2: not a SHA-256 in hex"},
      {"a manifest line of a foreign name",
       handMade("TANVEL backup 1\n" + manifestLine("../TNVL1.DAT", ""), {}),
       "MANIFEST: line 2: ../TNVL1.DAT is not a file TANVEL keeps"},
      {"a file of more bytes than a data file can have",
       handMade(manifest, {{"TNVL1.DAT", std::string(largestBackupFile + 1, '\0')}}),
       "TNVL1.DAT: bigger than any file a backup holds"},
      {"not an archive at all", std::string("TANVEL backup 1\n"), ""},
      {"a plain tar of the right files and their manifest", rawArchive(plainEntries, false),
       "not a .tar.gz: it does not begin as gzip data does (a backup is a tar compressed with gzip)"},
      {"the gzip trailer cut off", made.bytes.substr(0, made.bytes.size() - 4),
       "the archive is damaged: its gzip data is cut short or fails its check"},
      {"bytes after the gzip data", made.bytes + "#!/bin/sh\n", afterEnd},
      {"a second gzip stream after the first", made.bytes + made.bytes, afterEnd},
      {"a byte after a tape block's zeros", made.bytes + std::string(512, '\0') + "x", afterEnd},
      {"bytes after the tar's end inside the gzip data", gzipped(rawArchive(plainEntries, false) + "more"), afterEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BackupContents read = readBackupArchive(c.archive);
    EXPECT_FALSE(read.ok());
    if (!c.problem.empty()) {
      EXPECT_EQ(read.problem, c.problem);
    }
    EXPECT_TRUE(read.files.empty()) << "nothing is given out of a refused archive";
  }
}

// A compressed archive of many big files of zeros: small to hand over, huge unpacked.
TEST(BackupArchive, StopsReadingAtTheBoundOfABackupsSize) {
  std::vector<RawEntry> entries;
  std::string manifest = std::string(backupFormatLine) + "\n";
  const std::string big(largestBackupFile, '\0');
  for (int n = 1; n <= 17; ++n) {
    const std::string name = "TNVL" + std::to_string(n) + ".DAT";
    entries.push_back({name, big});
    manifest += manifestLine(name, big);
  }
  const std::string archive = handMade(manifest, entries);
  EXPECT_LT(archive.size(), 1u << 20);
  const BackupContents read = readBackupArchive(archive);
  EXPECT_EQ(read.problem, "TNVL17.DAT: the files so far are more than a backup holds together");
}

// Whatever is damaged, the archive is refused whole or every file it gives is intact (a
// byte of the gzip header's spare fields, or of the tar's filling after the last file,
// changes nothing it holds).
TEST(BackupArchive, ADamagedArchiveIsRefusedOrGivesTheFilesIntact) {
  const std::vector<NamedBytes> files = smallFolder();
  const BackupArchive made = makeBackupArchive(files, 0);
  auto check = [&files](const std::string& damaged) {
    const BackupContents read = readBackupArchive(damaged);
    if (!read.ok()) {
      EXPECT_TRUE(read.files.empty());
      return false;
    }
    EXPECT_EQ(read.files.size(), files.size());
    for (std::size_t i = 0; i < std::min(read.files.size(), files.size()); ++i) {
      EXPECT_EQ(read.files[i].bytes, files[i].bytes);
    }
    return true;
  };
  std::mt19937 random(27);
  int refused = 0;
  for (int round = 0; round < 200; ++round) {
    std::string damaged = made.bytes;
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(random);
    damaged[at] = static_cast<char>(damaged[at] ^ (1 << (round % 8)));
    SCOPED_TRACE("byte " + std::to_string(at) + " changed");
    refused += check(damaged) ? 0 : 1;
  }
  EXPECT_GT(refused, 150);
  for (std::size_t length = 0; length < made.bytes.size(); length += 7) {
    SCOPED_TRACE("cut short at " + std::to_string(length));
    check(made.bytes.substr(0, length));
  }
}

// The zeros that fill a tape block, after the tar or after its gzip data, are no data.
TEST(BackupArchive, TakesZerosFillingABlockAfterTheEnd) {
  const std::vector<NamedBytes> files = smallFolder();
  std::vector<RawEntry> entries = entriesOf(files);
  entries.insert(entries.begin(), RawEntry{backupManifestName, manifestOf(files)});
  const std::string tar = rawArchive(entries, false);
  for (const std::string& archive : {gzipped(tar + std::string(10240, '\0')), gzipped(tar) + std::string(7000, '\0')}) {
    const BackupContents read = readBackupArchive(archive);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.files.size(), files.size());
  }
}

TEST(BackupArchive, DefaultNameHoldsTheDate) {
  EXPECT_EQ(backupFileName({2026, 12, 25}), "tanvel-backup-2026-12-25.tar.gz");
}

}  // namespace
}  // namespace tanvel
