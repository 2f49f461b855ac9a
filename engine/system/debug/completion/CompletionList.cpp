/*
 * Shows a fixed set of rows as a window onto a longer list of names. show() stores the full list
 * in originalItems, set_filter() derives the narrowed and ranked items from it, and
 * updateEntries() brings the row labels, the highlight and the scroll bar into line with the
 * indices. Key presses on the stage move the selection or end the pop-up, and results leave
 * through the callbacks. construct() has to come first, because it makes the rows and the scroll
 * bar, and destroy() takes back its stage listener.
 */
#include "engine/system/debug/completion/CompletionList.h"

#include "engine/core/VzG.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace vudizi::system::debug::completion {

namespace {

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through intact.
std::string completionLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): the two bytes 0xC3 0xA9 count
// as one.
std::size_t completionLength(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

void CompletionList::construct(int32_t capacity) {
    selectedIndex = lowerVisibleIndex = upperVisibleIndex = 0;
    entries.clear();
    set_visible(false);
    upperVisibleIndex = capacity - 1;
    // Must be set before createScrollBar(), which takes its height from it; 10 rows of 20 give
    // 200.
    actualHeight = capacity * CompletionListEntry::HEIGHT;
    createPopupEntries(capacity);
    createScrollBar();
    updateSelectedItem();
    _stage = VzG::get_stage();
    if (_stage)
        _stage->addEventListener(platform::KeyboardEvent::KEY_DOWN,
                                 platform::EventListener(this, &CompletionList::onKeyDown));
}

void CompletionList::destroy() {
    if (_stage)
        _stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN,
                                    platform::EventListener(this, &CompletionList::onKeyDown));
    // With the reference cleared, a second destroy() does nothing.
    _stage = nullptr;
}

void CompletionList::createPopupEntries(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        auto entry = make<CompletionListEntry>();
        entry->set_y(i * CompletionListEntry::HEIGHT);
        entries.push_back(entry);
        addChild(entry);
    }
}

void CompletionList::createScrollBar() {
    scrollBar = make<CompletionListScrollBar>(CompletionListEntry::WIDTH, 0, 5, actualHeight);
    addChild(scrollBar);
}

void CompletionList::show(double x, const std::vector<std::string>& newItems) {
    set_visible(true);
    set_x(x);
    originalItems = newItems;
    // A filter without a value differs from an empty one, so after close() has reset it this call
    // refills items from the new list.
    set_filter(std::string());
    updateEntries();
}

// Takes the bottom edge: with a height of 200, y = 300 puts the top at 100.
void CompletionList::setY(double y) { set_y(y - actualHeight); }

void CompletionList::close() {
    if (_closing) return;
    _closing = true;
    set_visible(false);
    set_filter(std::nullopt);
    _closing = false;
    // Runs last, when the list is hidden and its filter reset, and also when the list was already
    // hidden.
    if (closed) closed();
}

const std::optional<std::string>& CompletionList::set_filter(const std::optional<std::string>& value) {
    if (value != _filter) {
        // An empty result makes setItems() call close(), which resets _filter, so the new value is
        // stored only afterwards.
        setItems(filterItems(value));
        _filter = value;
    }
    return _filter;
}

std::vector<std::string> CompletionList::filterItems(const std::optional<std::string>& filter) const {
    const std::string f = filter.value_or(std::string());
    const std::string lower = completionLower(f);
    std::vector<std::string> result;
    // Matches anywhere in the name and ignores ASCII case; an empty filter keeps every item.
    for (const std::string& item : originalItems)
        if (completionLower(item).find(lower) != std::string::npos) result.push_back(item);
    // The filter goes on in its typed case, so ranking is case-sensitive though matching is not.
    return sortItems(f, std::move(result));
}

std::vector<std::string> CompletionList::sortItems(const std::string& filter, std::vector<std::string> list) {
    if (filter.empty()) return list;
    // Better prefix rank first, then the shorter name, with ties left in their old order: "pos"
    // sorts "xpos", "_pos", "position", "pos" into "pos", "position", "_pos", "xpos".
    std::stable_sort(list.begin(), list.end(), [&filter](const std::string& a, const std::string& b) {
        const int32_t sa = startsWithExt(a, filter);
        const int32_t sb = startsWithExt(b, filter);
        if (sa != sb) return sa > sb;
        return completionLength(a) < completionLength(b);
    });
    return list;
}

int32_t CompletionList::startsWithExt(const std::string& item, const std::string& filter) {
    if (item.starts_with(filter)) return 2;
    // Leading underscores are skipped for the lower rank, so "pos" gives "_pos" 1; a name made
    // only of underscores finds npos and gets 0.
    const std::size_t first = item.find_first_not_of('_');
    if (first != 0 && first != std::string::npos && item.substr(first).starts_with(filter)) return 1;
    return 0;
}

void CompletionList::setItems(const std::optional<std::vector<std::string>>& list) {
    if (!list) return;
    if (list->empty()) close();
    // Has to follow close(), whose filter reset fills items with the unfiltered list.
    items = *list;
    selectedIndex = 0;
    lowerVisibleIndex = 0;
    upperVisibleIndex = static_cast<int32_t>(entries.size()) - 1;
    updateEntries();
}

int32_t CompletionList::bound(int32_t index) const {
    const int32_t last = static_cast<int32_t>(items.size()) - 1;
    // The upper limit is applied last, so an empty list gives -1 rather than 0.
    return std::min(std::max(index, 0), last);
}

void CompletionList::updateIndices(int32_t modifier) {
    const auto count = static_cast<int32_t>(items.size());
    selectedIndex = bound(selectedIndex + modifier);
    if (lowerVisibleIndex <= selectedIndex && selectedIndex <= upperVisibleIndex) return;
    lowerVisibleIndex = bound(lowerVisibleIndex + modifier);
    upperVisibleIndex = bound(upperVisibleIndex + modifier);
    // With no items all three indices are now -1, and the difference 0 equals the count.
    if (upperVisibleIndex - lowerVisibleIndex == count) return;
    // Clamping can shrink the window, so it is widened again from the end it touched. With 4 rows,
    // 10 items and rows 4 to 7 shown, a step of -6 from item 4 gives 0 to 1, widened to 0 to 3.
    if (lowerVisibleIndex == 0)
        upperVisibleIndex = static_cast<int32_t>(entries.size()) - 1;
    else if (upperVisibleIndex == count - 1)
        lowerVisibleIndex = count - static_cast<int32_t>(entries.size());
}

void CompletionList::updateEntries() {
    updateLabels();
    updateSelectedItem();
    if (scrollBar)
        scrollBar->updateHandle(lowerVisibleIndex, static_cast<int32_t>(items.size()),
                                static_cast<int32_t>(entries.size()));
}

void CompletionList::updateLabels() {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto index = static_cast<std::size_t>(lowerVisibleIndex) + i;
        // Rows past the last item are blanked, so no text from a longer list stays behind.
        entries[i]->setItem(lowerVisibleIndex >= 0 && index < items.size() ? items[index] : std::string());
    }
}

void CompletionList::updateSelectedItem() {
    for (const auto& entry : entries) entry->set_selected(false);
    const int32_t row = selectedIndex - lowerVisibleIndex;
    if (row >= 0 && row < static_cast<int32_t>(entries.size()))
        entries[static_cast<std::size_t>(row)]->set_selected(true);
    if (!selectionChanged) return;
    if (selectedIndex >= 0 && static_cast<std::size_t>(selectedIndex) < items.size())
        selectionChanged(items[static_cast<std::size_t>(selectedIndex)]);
    else
        selectionChanged(std::nullopt);
}

void CompletionList::onKeyDown(platform::Event& event) {
    if (!get_visible()) return;
    const auto* key = dynamic_cast<const platform::KeyboardEvent*>(&event);
    if (!key) return;
    switch (key->keyCode) {
    case 13:
        // Reported before close(), which refills items and moves the selection back to 0.
        if (completed && selectedIndex >= 0 && static_cast<std::size_t>(selectedIndex) < items.size())
            completed(items[static_cast<std::size_t>(selectedIndex)]);
        close();
        break;
    case 27: close(); break;
    case 38:
        updateIndices(-1);
        updateEntries();
        break;
    case 40:
        updateIndices(1);
        updateEntries();
        break;
    default: updateEntries(); break;
    }
}

} // namespace vudizi::system::debug::completion
