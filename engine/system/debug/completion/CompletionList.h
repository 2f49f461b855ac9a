#pragma once

#include "engine/system/debug/completion/CompletionListEntry.h"
#include "engine/system/debug/completion/CompletionListScrollBar.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Event;
} // namespace platform

namespace vudizi::system::debug::completion {

// The console's pop-up of names: rows narrowed by the typed text, best matches first, moved with
// Up and Down, taken with Enter and dismissed with Escape.
class CompletionList : public platform::Sprite {
    VZ_CLASS_INFO()
public:
    CompletionList() = default;
    ~CompletionList() override = default;
    void construct(int32_t capacity);

    std::function<void(const std::string&)> completed;
    std::function<void(const std::optional<std::string>&)> selectionChanged;
    std::function<void()> closed;
    std::vector<std::string> items;
    std::vector<Ref<CompletionListEntry>> entries;
    std::vector<std::string> originalItems;
    int32_t selectedIndex = 0;
    int32_t lowerVisibleIndex = 0;
    int32_t upperVisibleIndex = 0;
    Ref<CompletionListScrollBar> scrollBar;
    int32_t actualHeight = 0;

    [[nodiscard]] const std::optional<std::string>& get_filter() const { return _filter; }
    const std::optional<std::string>& set_filter(const std::optional<std::string>& value);

    void show(double x, const std::vector<std::string>& newItems);
    void setY(double y);
    void close();
    void setItems(const std::optional<std::vector<std::string>>& list);
    [[nodiscard]] std::vector<std::string> filterItems(const std::optional<std::string>& filter) const;
    [[nodiscard]] static std::vector<std::string> sortItems(const std::string& filter,
                                                            std::vector<std::string> list);
    [[nodiscard]] static int32_t startsWithExt(const std::string& item, const std::string& filter);
    [[nodiscard]] int32_t bound(int32_t index) const;
    void updateIndices(int32_t modifier);
    void updateEntries();
    void updateLabels();
    void updateSelectedItem();
    void createPopupEntries(int32_t count);
    void createScrollBar();
    void onKeyDown(platform::Event& event);
    // Takes the key listener off the stage, so that the list can go.
    void destroy();

private:
    std::optional<std::string> _filter;
    // Closing refills the items, and an empty refill closes: the inner close has nothing to do.
    bool _closing = false;
    Ref<platform::Stage> _stage;
};

} // namespace vudizi::system::debug::completion
