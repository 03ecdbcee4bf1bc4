/*
 * Tags join the registry when enabled and leave it on destruction or replacement by a namesake, so
 * one that is merely disabled stays listed; the latest enabled stands last.
 */
#include "core/target_tag.h"

#include <algorithm>

std::vector<engine::Ref<TargetTag>>& TargetTag::AllTargetTags() {
    static std::vector<engine::Ref<TargetTag>> tags;
    return tags;
}

void TargetTag::OnEnable() {
    auto& tags = AllTargetTags();
    // Dead handles go too: a destroyed tag never stays registered.
    std::erase_if(tags, [&](const engine::Ref<TargetTag>& t) { return !t || t->Name == Name; });
    tags.emplace_back(this);
}

void TargetTag::OnDestroy() {
    std::erase_if(AllTargetTags(), [&](const engine::Ref<TargetTag>& t) { return !t || t.get() == this; });
}
