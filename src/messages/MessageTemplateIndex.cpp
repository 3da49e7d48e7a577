/*
 * Finds a template by id, either by walking the catalogue or through an index of it. Follow must
 * run before a round of Find calls: it compares the catalogue with the built copy and rebuilds on
 * a difference. Find then answers from the map, trying the last answer first.
 */
#include "messages/MessageTemplateIndex.h"

namespace vr {

std::shared_ptr<VrcMessage2> FindTemplate(const VrcMessageListVariable* templates, std::string_view id) {
    if (!templates || id.empty() || !templates->Values()) {
        return nullptr;
    }
    for (const auto& item : *templates->Values()) {
        if (item && item->IdKey == id) {
            return item;
        }
    }
    return nullptr;
}

bool MessageTemplateIndex::Matches(const std::vector<std::shared_ptr<VrcMessage2>>* list) const {
    const std::size_t size = list ? list->size() : 0;
    if (size != built_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        const VrcMessage2* item = (*list)[i].get();
        // Addresses are only compared, not followed. first_ keeps its templates alive, so an
        // address it holds cannot be reused by a new one.
        if (item != built_[i].item || (item && item->IdKey != built_[i].id)) {
            return false;
        }
    }
    return true;
}

void MessageTemplateIndex::Follow(const VrcMessageListVariable* templates) {
    const std::vector<std::shared_ptr<VrcMessage2>>* list =
        templates && templates->Values() ? templates->Values().get() : nullptr;
    if (Matches(list)) {
        return;
    }
    // Points into first_, so it must be dropped when the map is cleared.
    last_ = nullptr;
    first_.clear();
    built_.clear();
    if (list) {
        built_.reserve(list->size());
        for (const auto& item : *list) {
            built_.push_back({item.get(), item ? item->IdKey : std::string()});
        }
        first_.reserve(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            // emplace keeps the first template of an id, as the search does.
            if ((*list)[i] && !built_[i].id.empty()) {
                first_.emplace(built_[i].id, (*list)[i]);
            }
        }
    }
    ++generation_;
}

const std::shared_ptr<VrcMessage2>& MessageTemplateIndex::Find(std::string_view id) const {
    static const std::shared_ptr<VrcMessage2> none;
    if (id.empty()) {
        return none;
    }
    if (last_ && last_->first == id) {
        return last_->second;
    }
    const auto found = first_.find(id);
    if (found == first_.end()) {
        return none;
    }
    // Map nodes stay put, so this pointer and the returned reference hold until the next rebuild.
    last_ = &*found;
    return found->second;
}

}  // namespace vr
