// stagegen: designs the campaign, derives each stage's star limits by playing its real deal
// with simulated players, and writes the stage file.
#include "Campaign.h"
#include "PlayerModel.h"

#include "rules/StageData.h"
#include "rules/StageSolver.h"
#include "util/kvutils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string out = std::string(VELUMI_ASSET_DIR) + "/raw/stage_all.dat";
    int games = 400;
    bool table = true;
};

void usage() {
    std::fprintf(stderr, "usage: stagegen [--out FILE] [--games 1..100000] [--quiet]\n");
}

bool parseArgs(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            opt.out = argv[++i];
        } else if (arg == "--games" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 1 || n > 100000) return false;
            opt.games = static_cast<int>(n);
        } else if (arg == "--quiet") {
            opt.table = false;
        } else {
            return false;
        }
    }
    return true;
}

// The cards turned that `share` of the simulated games stay within.
int percentile(std::vector<int> moves, double share) {
    const size_t k =
        std::min(moves.size() - 1, static_cast<size_t>(share * static_cast<double>(moves.size())));
    std::nth_element(moves.begin(), moves.begin() + static_cast<long>(k), moves.end());
    return moves[k];
}

int median(const std::vector<int>& moves) {
    return percentile(moves, 0.5);
}

struct Simulated {
    int sharpMedian, casualMedian, star3, star2;
};

// Plays `games` deals of the stage with each model. The deal goes through the game's own
// solver and generator, seeded per game, so the limits fit the boards players really get.
Simulated simulate(const StageData& record, int stage, int games) {
    StageSolver solver;
    solver.setStageData(record);
    std::vector<int> sharp, casual;
    sharp.reserve(games);
    casual.reserve(games);
    for (int g = 0; g < games; ++g) {
        kvutils::srand(static_cast<uint32_t>(stage) * 100003u + static_cast<uint32_t>(g) + 1u);
        const std::vector<int> kinds = solver.dealKinds();
        std::mt19937 rng(static_cast<uint32_t>(stage) * 7919u + static_cast<uint32_t>(g));
        sharp.push_back(playBoard(kSharpPlayer, kinds, rng));
        casual.push_back(playBoard(kCasualPlayer, kinds, rng));
    }
    Simulated s{};
    s.sharpMedian = median(sharp);
    s.casualMedian = median(casual);
    // Three stars: what a player who forgets nothing manages in four games of five.
    s.star3 = std::max(percentile(sharp, 0.8), record.cardCount);
    // Two stars: what an everyday player manages in four games of five; always at least one
    // more mismatch than three stars allow.
    s.star2 = std::max(percentile(casual, 0.8), s.star3 + 2);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parseArgs(argc, argv, opt)) {
        usage();
        return 2;
    }
    const std::vector<StageDesign> design = designCampaign();
    std::vector<StageData> records;
    records.reserve(design.size());
    if (opt.table)
        std::printf("%5s %4s %5s %5s %6s %6s %7s %7s  %s\n", "stage", "size", "cards", "kinds", "star3",
                    "star2", "sharp50", "casual50", "role");
    for (const StageDesign& d : design) {
        StageData r;
        r.level = d.index + 1;
        r.boardSize = d.boardSize;
        r.cardCount = d.cards;
        r.kindCount = d.kinds;
        const Simulated sim = simulate(r, d.index, opt.games);
        r.star3Moves = sim.star3;
        r.star2Moves = sim.star2;
        // Not read by the game: kept for whoever inspects the file.
        r.extra1 = d.block;
        r.extra2 = static_cast<int>(d.role);
        r.extra3 = sim.sharpMedian;
        r.extra4 = sim.casualMedian;
        records.push_back(r);
        if (opt.table)
            std::printf("%5d %4d %5d %5d %6d %6d %7d %7d  %s\n", d.index + 1, d.boardSize, d.cards, d.kinds,
                        sim.star3, sim.star2, sim.sharpMedian, sim.casualMedian, roleName(d.role));
    }

    std::vector<unsigned char> file = StageData::buildFile(records);
    static const char kTag[16] = {'V', 'E', 'L', 'U', 'M', 'I', ' ', 'S',
                                  'T', 'A', 'G', 'E', 'S', ' ', 'v', '1'};
    std::memcpy(file.data() + 4, kTag, sizeof kTag);

    const std::filesystem::path out(opt.out);
    kvutils::setWritablePath(out.parent_path().empty() ? "./" : out.parent_path().string());
    if (!kvutils::saveFile(out.filename().string(), file.data(), file.size())) {
        std::fprintf(stderr, "stagegen: cannot write %s\n", opt.out.c_str());
        return 1;
    }
    std::fprintf(stderr, "stagegen: wrote %zu stages (%zu bytes) to %s\n", records.size(), file.size(),
                 opt.out.c_str());
    return 0;
}
