/*
 * Looks up the game's assets under the search paths of each language in turn and collects a line
 * of text for each problem. run drives one Checker, whose methods resolve names through the shared
 * FileUtils, so the paths set before a call decide which file is tested. Fonts lead on to their
 * page pictures, and the sound table to its Ogg files. Sounds and stages are checked after the
 * language loop, under the paths it left in place, and the caller's paths are put back at the end.
 */
#include "app/DataCheck.h"

#include "app/GameApp.h"
#include "app/GameFiles.h"
#include "app/StringTable.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/TextureCache.h"
#include "host/ServiceOverlay.h"
#include "rules/StageData.h"

#include <set>

namespace {

using engine::FileUtils;

// One instance serves the whole run, so its sets carry over from one language to the next.
struct Checker {
    std::vector<std::string> faults;
    std::set<std::string> checkedPictures; // full paths already decoded
    std::set<std::string> reported;

    // The set only detects repeats; the vector keeps the order of discovery. A font missing in
    // three languages gives one line, as its text names no language, while a missing picture gives
    // three.
    void fault(const std::string& line) {
        if (reported.insert(line).second) faults.push_back(line);
    }

    void picture(const std::string& name, const std::string& language) {
        auto* files = FileUtils::getInstance();
        const std::string path = files->fullPathForFilename(name);
        if (path.empty()) {
            fault(name + ": missing (language " + language + ")");
            return;
        }
        // Languages that resolve to the same file share one decode; a language with its own copy
        // has another path and is tested separately. The path is entered before reading, so a bad
        // file is not read again either.
        if (!checkedPictures.insert(path).second) return;
        std::string bytes;
        if (!files->readFile(path, bytes, engine::TextureCache::kMaxFileBytes)) {
            fault(path + ": cannot be read");
            return;
        }
        engine::AutoreleasePool pool; // one decoded picture at a time
        if (!engine::TextureCache::decode(bytes, path)) fault(path + ": not a picture the game can decode");
    }

    void font(const std::string& name, const std::string& language) {
        auto* files = FileUtils::getInstance();
        const std::string path = files->fullPathForFilename(name);
        std::string text;
        if (path.empty() || !files->readFile(path, text, engine::BitmapFont::kMaxFileBytes)) {
            fault(name + ": missing");
            return;
        }
        const auto desc = engine::BitmapFont::parse(text);
        if (!desc || desc->pageFiles.empty()) {
            fault(path + ": not a usable bitmap font");
            return;
        }
        // Page names are taken relative to the font's folder: "a/b.fnt" gives "a/". Without a
        // slash, npos + 1 wraps to 0 and the folder is empty.
        const std::string dir = name.substr(0, name.rfind('/') + 1);
        for (const auto& page : desc->pageFiles)
            picture(dir + page, language);
    }

    void strings(const std::string& language) {
        auto* files = FileUtils::getInstance();
        const std::string name = StringTable::fileForLanguage(language);
        const std::string path = files->fullPathForFilename(name);
        if (path.empty()) {
            fault(name + ": missing (language " + language + ")");
            return;
        }
        const auto table = files->getValueMapFromFile(path);
        if (table.empty()) {
            fault(path + ": not a readable string list");
            return;
        }
        // A key with empty text counts as missing. The count test must come first, because at()
        // throws for an absent key.
        for (const auto* keys : {&GameFiles::stringKeys(), &ServiceOverlay::textKeys()})
            for (const auto& key : *keys)
                if (!table.count(key) || table.at(key).asString().empty())
                    fault(path + ": no text for " + key);
    }

    void sounds() {
        auto* files = FileUtils::getInstance();
        const std::string path = files->fullPathForFilename("raw/SoundEffects.plist");
        // A missing file is turned into an empty table, so it shares the report for an unreadable
        // one.
        const auto table = path.empty() ? engine::ValueMap() : files->getValueMapFromFile(path);
        if (table.empty()) {
            fault("raw/SoundEffects.plist: missing or not readable");
            return;
        }
        // Driven by the ids the game lists, so extra entries in the table are not looked at.
        for (const auto& id : GameFiles::soundIds()) {
            auto it = table.find(id);
            if (it == table.end()) {
                fault(path + ": no sound for " + id);
                continue;
            }
            oggFile("mfx/" + it->second.asString());
        }
        // This file is named directly and is checked whether or not the table mentions it.
        oggFile("mfx/01.ogg");
    }

    void oggFile(const std::string& name) {
        auto* files = FileUtils::getInstance();
        const std::string path = files->fullPathForFilename(name);
        std::string bytes;
        if (path.empty() || !files->readFile(path, bytes)) {
            fault(name + ": missing");
            return;
        }
        // Only the four-byte Ogg signature is compared; the sound itself is not decoded.
        if (bytes.size() < 4 || bytes.compare(0, 4, "OggS") != 0) fault(path + ": not an Ogg sound");
    }

    void stages() {
        auto* files = FileUtils::getInstance();
        const std::string name = "raw/stage_all.dat";
        const std::string path = files->fullPathForFilename(name);
        std::string bytes;
        if (path.empty() || !files->readFile(path, bytes)) {
            fault(name + ": missing");
            return;
        }
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        const size_t size = bytes.size();
        // Reads a signed big-endian number: FF FF FF FE gives -2. There is no bounds check here,
        // so the size tests have to stay ahead of the calls. The 64-bit result keeps the later
        // additions from overflowing.
        const auto be32 = [&](size_t at) {
            return static_cast<int64_t>(
                static_cast<int32_t>((uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
                                     (uint32_t(data[at + 2]) << 8) | uint32_t(data[at + 3])));
        };
        if (size < StageData::kHeaderSize) {
            fault(path + ": shorter than its header");
            return;
        }
        const int64_t count = be32(0);
        // Requiring the exact count also keeps a negative number out of the cast to size_t below.
        if (count != DataCheck::kStageCount) {
            fault(path + ": holds " + std::to_string(count) + " stages, the campaign needs " +
                  std::to_string(DataCheck::kStageCount));
            return;
        }
        // The table has four bytes a stage, so 500 stages take 2000 bytes after the header.
        const size_t tableEnd = StageData::kHeaderSize + 4 * static_cast<size_t>(count);
        if (tableEnd > size) {
            fault(path + ": offset table runs past the end");
            return;
        }
        for (int i = 0; i < count; ++i) {
            // Offsets count from the end of the table: offset 0 is the byte right after it.
            const int64_t start =
                static_cast<int64_t>(tableEnd) + be32(StageData::kHeaderSize + 4 * size_t(i));
            // The sign is tested before the cast: -1 as unsigned plus the record size would wrap
            // to a small number and pass.
            if (start < 0 || static_cast<uint64_t>(start) + StageData::kRecordSize > size) {
                fault(path + ": stage " + std::to_string(i + 1) + " lies outside the file");
                return;
            }
            StageData record;
            record.setDataByteOne(data + start, size - static_cast<size_t>(start));
            // A card count of 36 passes; 35 and 0 do not. The first bad stage ends the check, so
            // at most one is reported.
            if (record.cardCount <= 0 || record.cardCount % 2 != 0 || record.kindCount <= 0) {
                fault(path + ": stage " + std::to_string(i + 1) + " has no playable board");
                return;
            }
        }
    }
};

} // namespace

std::vector<std::string> DataCheck::run() {
    engine::AutoreleasePool pool;
    auto* files = FileUtils::getInstance();
    const auto savedPaths = files->getSearchPaths();
    Checker check;
    std::string listFault;
    const auto pictures = GameFiles::pictures(listFault);
    // A fault in the list itself does not stop the run; the pictures it did return are still
    // checked.
    if (!listFault.empty()) check.faults.push_back(listFault);
    for (const auto& language : GameFiles::languages()) {
        files->setSearchPaths(GameApp::searchPathsFor(language));
        // A prefix test: rfind from position 0 can match only at the start, so "ko" and "ko_kr"
        // both count.
        const bool korean = language.rfind("ko", 0) == 0;
        for (const auto& p : pictures)
            if (!p.koreanOnly() || korean) check.picture(p.path, language);
        for (const auto& f : GameFiles::fonts())
            check.font(f, language);
        check.strings(language);
    }
    check.sounds();
    check.stages();
    // The search paths belong to the shared FileUtils, so without this later lookups would keep
    // those of the last language.
    files->setSearchPaths(savedPaths);
    return check.faults;
}
