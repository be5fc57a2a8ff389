/*
 * Loads a table's row ids only when asked, and turns them back into those of one moment:
 * noteChange logs each insert and delete and whether the id was there then, ids() undoes those
 * changes on the first load, and renew() replays them onto ids already loaded.
 */
#include "store/row_id_snapshot.h"

#include <algorithm>
#include <iterator>

namespace store {

void RowIdSnapshot::take() {
    clear();
}

void RowIdSnapshot::clear() {
    ids_.reset();
    changes_.clear();
    heldAtMoment_.clear();
    tooManyChanges_ = false;
}

const std::vector<std::int64_t>* RowIdSnapshot::ids(const Load& load) {
    if (ids_) return &*ids_;
    std::vector<std::int64_t> live;
    if (!load(live)) return nullptr;
    // The load must give the ids in order, as the binary searches need. For example, at the moment
    // {1,2,3}, then 2 deleted and 4 inserted: the live {1,3,4} loses 4, noted as not held, and
    // gets 2 back in its place, giving {1,2,3}.
    if (!heldAtMoment_.empty() && !tooManyChanges_) {
        std::vector<std::int64_t> then;
        then.reserve(live.size());
        std::copy_if(live.begin(), live.end(), std::back_inserter(then), [&](std::int64_t id) {
            const auto noted = heldAtMoment_.find(id);
            return noted == heldAtMoment_.end() || noted->second;
        });
        for (const auto& [id, held] : heldAtMoment_)
            if (held && !std::binary_search(live.begin(), live.end(), id))
                then.insert(std::upper_bound(then.begin(), then.end(), id), id);
        live = std::move(then);
    }
    ids_ = std::move(live);
    return &*ids_;
}

bool RowIdSnapshot::held(std::int64_t liveRowId) const {
    if (ids_) return std::binary_search(ids_->begin(), ids_->end(), liveRowId);
    const auto noted = heldAtMoment_.find(liveRowId);
    // Before a load, an id whose first noted change was an insertion was not there; once too many
    // changes were noted, every live row counts as held.
    return noted == heldAtMoment_.end() || noted->second || tooManyChanges_;
}

void RowIdSnapshot::renew() {
    // Past the cap the log was dropped, so only a reload can give the ids.
    if (ids_ && tooManyChanges_) {
        ids_.reset(); // loaded afresh when next asked
    } else if (ids_) {
        for (const auto& [inserted, id] : changes_) {
            const auto place = std::lower_bound(ids_->begin(), ids_->end(), id);
            const bool there = place != ids_->end() && *place == id;
            if (inserted && !there)
                ids_->insert(place, id);
            else if (!inserted && there)
                ids_->erase(place);
        }
    }
    changes_.clear();
    heldAtMoment_.clear();
    tooManyChanges_ = false;
}

void RowIdSnapshot::noteChange(bool inserted, std::int64_t rowId) {
    if (tooManyChanges_) return;
    if (changes_.size() >= kMostNotedChanges) {
        // A cursor left open over a busy table: its records become those of the next load.
        tooManyChanges_ = true;
        changes_.clear();
        heldAtMoment_.clear();
        return;
    }
    changes_.emplace_back(inserted, rowId);
    heldAtMoment_.try_emplace(rowId, !inserted);
}

} // namespace store
