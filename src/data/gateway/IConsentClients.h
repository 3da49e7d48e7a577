#pragma once

#include <string_view>

namespace vr {

// The platform clients outside the cloud that the consent choices switch:
// the rewarded-ad client's consent flag and meta-data, and the attribution
// client's data sharing. The composition root supplies them; without them
// the consent operations still write the choice and switch analytics.
class IConsentClients {
public:
    virtual ~IConsentClients() = default;

    virtual void SetAdConsent(bool consent) = 0;
    virtual void SetAdMetaData(std::string_view key, std::string_view value) = 0;
    virtual void SetSharingFilterForAllPartners() = 0;
};

}  // namespace vr
