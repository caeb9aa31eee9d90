// Match messages and room events come from the other player's device and the game service:
// reading any bytes must never crash, and what is read must keep its bounds.
#include "online/MatchMessage.h"
#include "online/PeerText.h"
#include "online/RoomEvent.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto m = MatchMessage::read(text)) {
        if (m->name.size() > PeerText::kMaxNameBytes || m->realname.size() > PeerText::kMaxNameBytes ||
            m->id.size() > PeerText::kMaxTextBytes || m->parid.size() > PeerText::kMaxTextBytes)
            std::abort();
        if (m->kind == MatchMessage::Kind::SendSaveData && m->country != "none" && m->country.size() != 2)
            std::abort();
        if (const auto kinds = m->boardKinds(30, 15)) {
            if (kinds->size() != 30) std::abort();
            for (int32_t k : *kinds)
                if (k < 1 || k > 15) std::abort();
        }
        // What is read must write and read back as the same kind of message.
        if (m->kind == MatchMessage::Kind::TurnEnd &&
            MatchMessage::read(MatchMessage::write(MatchMessage::turnEnd(m->ti, m->sc)))->sc != m->sc)
            std::abort();
    }
    if (const auto e = RoomEvent::read(text)) {
        if (e->name.size() > PeerText::kMaxNameBytes || e->realname.size() > PeerText::kMaxNameBytes)
            std::abort();
    }
    return 0;
}
