#pragma once
// Process-wide device and promotion variables (keys "SVR_..."): the device id, country and
// language the host reports at start, and the current cross-promotion slot.
#include "util/UVarEncrypt.h"

#include <string>

class VarList : public UVarEncrypt {
public:
    static VarList* getInstance();
    static void purgeSharedVarLIst();

    ~VarList() override = default;

    // Asks the host for the device id, country and language and stores them.
    void setInitVar();

    void setSVR_VAR_DeviceId(const std::string& value);
    std::string getSVR_VAR_DeviceId() const;
    void setSVR_VAR_Country(const std::string& value);
    std::string getSVR_VAR_Country() const; // "us" until the host gave one
    void setSVR_VAR_Language(const std::string& value);
    std::string getSVR_VAR_Language() const; // "en" until the host gave one

    void setCrossOn(bool on);
    bool getCrossOn() const; // true only for a stored 1
    void setCross_Svr_OK(bool ok);
    bool getCross_Svr_OK() const;
    void setCross_ImgUrl(const std::string& url, int slot);
    std::string getCross_ImgUrl(int slot) const;
    // Every "OA" in the link is stored as "00".
    void setCross_Link(const std::string& link, int slot);
    std::string getCross_Link(int slot) const;

private:
    VarList();
};
