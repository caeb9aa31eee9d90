// What the core keeps of a room: both identities, the opponent's record, and the save record the
// game service holds for the player.
#include "app/AppManager.h"

#include "app/SaveData.h"
#include "app/VarList.h"
#include "online/MatchMessage.h"
#include "online/RoomEvent.h"
#include "rules/PlayerDataInfo.h"

#include <json/value.h>

#include "util/Log.h"

#include <cstdio>

// A text MatchMessage::read cannot take, or one that comes while m_oppInfo is null, changes
// nothing. The opponent's record is filled in parts: identity from SendMyData, wins and losses
// from SendSaveData, and neither branch touches the other's fields.
void AppManager::onMessage(const std::string& text) {
    const auto message = MatchMessage::read(text);
    if (!message || !m_oppInfo) return;
    if (message->kind == MatchMessage::Kind::SendMyData) {
        // The name came with "setopp".
        m_oppInfo->m_text1 = message->realname;
        m_oppInfo->m_text3 = message->id;
        m_oppInfo->m_text4 = message->parid;
    } else if (message->kind == MatchMessage::Kind::SendSaveData) {
        m_oppInfo->m_wins = message->win;
        m_oppInfo->m_losses = message->lose;
    }
}

// Both identity records must exist before any event is handled, even one that uses neither of
// them.
void AppManager::onSetData(const std::string& text) {
    const auto event = RoomEvent::read(text);
    if (!event || !m_myInfo || !m_oppInfo) return;
    switch (event->kind) {
    case RoomEvent::Kind::SetMy:
        m_myInfo->m_text1 = event->realname;
        m_myInfo->m_name = event->name;
        m_myInfo->m_text3 = event->id;
        m_myInfo->m_text4 = event->parid;
        m_myInfo->m_country = VarList::getInstance()->getSVR_VAR_Country();
        break;
    case RoomEvent::Kind::SetOpp:
        m_oppInfo->m_name = event->name;
        // From here until the room ends, gameMessageTimer answers lost host work by leaving the
        // match.
        m_roomReady = true;
        sendMyWinLose();
        break;
    case RoomEvent::Kind::CheckSaveData:
        if (m_saveData && m_saveData->setCloudData(event->value) == SaveData::ApplyResult::Applied) {
            saveSaveData();
        } else {
            Log::warn("lobby", "the service's save record was not newer or not whole; kept ours");
        }
        break;
    case RoomEvent::Kind::OppOut:
    case RoomEvent::Kind::DisconRoom:
        // The old m_roomReady is copied before it is cleared, so m_roomEndedEarly becomes true
        // only if the opponent had been set; the other order would always give false.
        m_roomEndedEarly = m_roomReady;
        m_roomReady = false;
        break;
    default:
        break;
    }
}

void AppManager::sendMyWinLose() {
    if (!m_myInfo) return;
    sendMatchMessage(MatchMessage::sendSaveData(m_myInfo->m_wins, m_myInfo->m_losses,
                                                VarList::getInstance()->getSVR_VAR_Country()));
}

// The index goes up before toJsonStr runs, so the text is built from the record with the new
// index: 7 is sent as 8. saveSaveData is not called here.
void AppManager::setMyWinLose() {
    if (!m_saveData) return;
    m_saveData->setSaveIdx(m_saveData->getSaveIdx() + 1);
    Json::Value command(Json::objectValue);
    command["cmd"] = "changejavadata";
    command["value"] = m_saveData->toJsonStr();
    sendGameCommand(command);
}
