// FolderEntries: every name of the data folder, and whole entries moved aside.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

// The data folder as a whole, the current directory: every name it holds, and whole
// files moved aside into a folder of their own (a restore that replaces the data).
namespace tanvel {

// Every name in the current directory but "." and "..", sorted.
std::vector<std::string> folderNames(const char* where);

// A new folder in the current directory named `base`, or base-2, base-3 ... when that is
// taken; gives the name made.
std::string makeNewFolder(std::string_view base, const char* where);

// Moves the entries of the names from the folder `from` into the folder `to` (paths
// relative to the current directory, "." for itself) under the same names, the entries
// themselves (a link is moved, never followed); both folders are flushed once. A name
// already taken in `to` fails (as EEXIST) before anything is moved.
void moveNames(const std::vector<std::string>& names, const std::string& from, const std::string& to,
               const char* where);

// Removes a folder of the current directory if it is empty; false when it is not.
bool removeEmptyFolder(const std::string& name);

// Every name in a folder (a path) but "." and "..", sorted; none when it is not there.
std::vector<std::string> namesInFolder(const std::string& folder, const char* where);

// One entry renamed, as rename(2) does (over what is at `to`); a link is moved, never
// followed. Nothing is flushed. Failures name `shown`.
void renameEntry(const std::string& from, const std::string& to, const char* where, const std::string& shown);

// The folder a path's last piece is in: "." for a name alone, "/" for one at the root.
std::string folderOf(const std::string& path);

// Whether anything (a link too, followed or not) is under the path.
bool entryExists(const std::string& path);
// What is under the path (`follow`: where links lead); false when nothing is.
bool entryStat(const std::string& path, struct stat& st, bool follow);
// The file a name is the user's own link to, when it is a regular file (a path as the
// link gives it, resolved), with what it is; empty otherwise.
std::string ownLinkTarget(const std::string& name, struct stat& target);

// Removes a file or a link; one that is not there counts as removed.
void removeEntry(const std::string& path, const char* where);

// A folder and what it holds, two levels deep (a folder of files and of folders of
// files, as the program's own staging folders are); one that is not there counts.
void removeFolderTree(const std::string& folder, const char* where);

}  // namespace tanvel
