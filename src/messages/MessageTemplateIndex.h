#pragma once

// The catalogue's message templates by id. A message names its template by
// id, and the id's template is the first in catalogue order with that id
// (FindTemplate, the one search every lookup answers as).
//
// The catalogue is a shared list that its owners change in place (a template
// added, replaced or taken out, an id rewritten) without telling anyone, so
// the index has no change to hear of: Follow compares the list with the one
// the index was built from, item by item and id by id, and builds the index
// again when anything differs. One Follow then serves a round of lookups
// (every message of a history) without a search of the catalogue for each.

#include "data/catalogue/records/GameDataHolders.h"
#include "messages/records/VrcMessage2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vr {

// The first template of `id` in the catalogue; none for a blank id, or without a catalogue.
std::shared_ptr<VrcMessage2> FindTemplate(const VrcMessageListVariable* templates, std::string_view id);

class MessageTemplateIndex {
public:
    // Brings the index up to the catalogue as it is now; none is an empty catalogue.
    void Follow(const VrcMessageListVariable* templates);
    // What FindTemplate answered for the catalogue as of the last Follow.
    const std::shared_ptr<VrcMessage2>& Find(std::string_view id) const;
    // Changes each time the index is built again: an answer taken at one
    // generation is still the answer while the generation stays.
    std::uint64_t Generation() const { return generation_; }

private:
    struct Built {
        const VrcMessage2* item = nullptr;
        std::string id;  // as it was at the build, to see an id rewritten in place
    };
    bool Matches(const std::vector<std::shared_ptr<VrcMessage2>>* list) const;

    std::vector<Built> built_;
    // Keys view the ids held in built_, which stay put until the next build.
    std::unordered_map<std::string_view, std::shared_ptr<VrcMessage2>> first_;
    // The last answer: a history holds runs of messages of one template.
    mutable const std::pair<const std::string_view, std::shared_ptr<VrcMessage2>>* last_ = nullptr;
    std::uint64_t generation_ = 0;
};

}  // namespace vr
