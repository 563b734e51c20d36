#pragma once

#include <string>
#include <vector>

// File-system chores around the saved-progress database: its folder, its journal files and
// moving a bad file out of the way.
namespace platform::prefsfiles {

// The journal files SQLite keeps beside a database, in the order they are moved.
const std::vector<std::string>& companionSuffixes();

std::string parentDirectory(const std::string& path);
bool exists(const std::string& path);

// Takes group and other permissions off the file and its journal files.
void makePrivate(const std::string& path);

// The companions of path (path-wal and so on) that exist.
std::vector<std::string> existingCompanions(const std::string& path);

// Renames path and its companions to <path>.corrupt-<timestamp> (plus -wal etc.), a name not
// yet taken. Returns the new name of path, or empty with the reason in error when the file
// could not be moved.
std::string moveAside(const std::string& path, std::string& error);

// Renames path-wal to <path>.foreign-<timestamp>-wal and deletes path-shm, for a journal that
// is not this file's own. Returns the new name, or empty with the reason in error.
std::string moveJournalAside(const std::string& path, std::string& error);

// Deletes path and its companions; for a fresh file whose creation failed half-way.
void removeWithCompanions(const std::string& path);

} // namespace platform::prefsfiles
