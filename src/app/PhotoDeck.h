#pragma once
// The player's own card theme: pictures they gave the game (dropped on the window or named with
// --deck), each checked as the game's own pictures are, cut to a centred square at the card size
// and kept as the game's own PNG copy in the data folder, so the theme outlives the originals.
#include <string>

class PhotoDeck {
public:
    // A board has at most 28 kinds; more photos would never be dealt.
    static constexpr int kMaxPhotos = 28;
    // The side the game's own faces are drawn at.
    static constexpr int kSide = 200;
    // Rounded like the drawn faces' plates, so a photo card has the shape of the others.
    static constexpr int kCornerRadius = 22;
    // The card design index of this theme, after the four drawn ones.
    static constexpr int kDesignIndex = 4;
    // A folder holding more entries than this is read only this far.
    static constexpr int kMaxFolderEntries = 1024;

    // AlreadyKept: the same picture is in the deck already (a --deck folder given at every start
    // adds nothing twice).
    enum class Outcome {
        Added,
        AlreadyKept,
        Full,
        Symlink,
        NotFile,
        TooLarge,
        NotPicture,
        Unreadable,
        NotStored
    };

    // The deck inside a data folder (its "photos" folder, made on the first picture).
    explicit PhotoDeck(const std::string& dataDir);
    // The deck in the game's writable folder.
    static PhotoDeck current();

    Outcome add(const std::string& file);
    struct Tally {
        int added = 0;
        int refused = 0;
        int alreadyKept = 0;
        bool full = false;
        bool unreadableFolder = false;
    };
    // Every picture file directly in `dir`, in name order, until the deck is full.
    Tally addFolder(const std::string& dir);

    // Photos kept so far (photo_00.png, photo_01.png, ... without a gap).
    int count() const;
    // Full path of the kept copy for a card kind (1-based). With fewer photos than kinds the
    // photos repeat; `repeated` says this kind shows a photo an earlier kind already shows.
    std::string face(int kind, bool& repeated) const;
    std::string photoPath(int index) const;
    const std::string& folder() const { return m_dir; }

    // The key of the player's message for an outcome (texts "photo_*").
    static const char* messageKey(Outcome outcome);

private:
    std::string m_dir;
};
