#pragma once

#include <cstdint>
#include <filesystem>

#include "records/enhanced/enhanced_best.h"
#include "records/enhanced/enhanced_compatibility.h"
#include "records/ghost/ghost_lap.h"
#include "records/ghost/personal_best_key.h"
#include "storage/generation_files.h"
#include "storage/save_store.h"
#include "storage/saved_game_read.h"

// The current career's personal bests, one Original ghost ("GHST", kind 4) and one Enhanced
// best ("SEPB", kind 5) per track and league, each kept as a saved file with two backups:
//   career folder / "personal-bests/original" / "<track>-super.tvn-ghost" (or "-normal")
//   career folder / "personal-bests/enhanced" / "<track>-super.tvn-ebest" (or "-normal")
// The operations run on the UI thread; the writes are jobs of the save store's writer thread.
namespace tvn::runtime {

// The paths of a key, in the current career's folder (SaveStore::currentCareerFolder, whose
// std::out_of_range "No selected career folder" passes on). A link as the "original" (or
// "enhanced") folder or as "personal-bests" is std::runtime_error "Personal-best folder links
// are not followed"; folders that do not exist yet are fine.
// ghostPath: std::invalid_argument "Invalid ghost identity" unless the owner is 32 lowercase
// hexadecimal characters and the track at most 7.
std::filesystem::path ghostPath(const SaveStore& store, const PersonalBestKey& key);
// enhancedBestPath: PersonalBestKey::validate's std::invalid_argument "Invalid Enhanced record".
std::filesystem::path enhancedBestPath(const SaveStore& store, const PersonalBestKey& key);

// The payload checks that tie a file to its career, track, league and track data (or Enhanced
// compatibility): Valid, Unsupported for a readable record of another kind (readGhostLapFor's
// UnsupportedGhostLap, readEnhancedBestFor's UnsupportedEnhancedRecords), Damaged for any other
// failure.
SavedPayloadValidator ghostValidator(const PersonalBestKey& key, std::uint64_t trackIdentity);
SavedPayloadValidator enhancedBestValidator(const PersonalBestKey& key,
                                            const EnhancedCompatibility& compatibility);

// Queue the record's file; every failure (an invalid record, no selected career folder, a link)
// is thrown before anything is queued. An Enhanced best against one still pending keeps the
// better of the two.
void saveGhost(SaveStore& store, const GhostLap& lap);
void saveEnhancedBest(SaveStore& store, const EnhancedBest& best);

// The ghost with recovery from its backups; Missing without a selected career folder. Callers
// race the ghost when the read is Valid or Recovered.
SavedGameRead loadGhost(const SaveStore& store, const PersonalBestKey& key,
                        std::uint64_t trackIdentity);
// The best time among the main file and its backups (not the main file first): an Unsupported
// generation is returned at once; the first Valid one, or a later one strictly better in whole
// milliseconds, is the best, Valid as the main file and Recovered as a backup; without one
// Damaged when a generation was, else Missing. The compatibility is checked first (its
// failures are thrown); no selected career folder is Missing.
SavedGameRead loadEnhancedBest(const SaveStore& store, const PersonalBestKey& key,
                               const EnhancedCompatibility& compatibility);

// Delete every file of the personal best (the path's failures are thrown): true when all are
// gone, false when one could not be deleted, with "Could not clear ghost: " and the system's
// text recorded as the path's failure.
bool clearGhost(SaveStore& store, const PersonalBestKey& key);
bool clearEnhancedBest(SaveStore& store, const PersonalBestKey& key);

// What both clears do with the file P: the queued write of P is cancelled so that it can never
// bring the cleared record back, a write of P already running is waited for, and P's pending
// job and failure are forgotten. Then P.tmp, P.bak2, P.bak1 and P are deleted in that order, so
// that an interruption never leaves a backup to stand in for a deleted newer file; a missing
// file is no error. Last the preserved copies in P's folder (P's name followed by ".damaged-",
// ".bak1.damaged-" or ".bak2.damaged-"; never a folder) are deleted.
bool clearPersonalBestFiles(SaveStore& store, const std::filesystem::path& path);

}  // namespace tvn::runtime
