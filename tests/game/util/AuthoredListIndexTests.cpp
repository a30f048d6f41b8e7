#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/util/AuthoredListIndex.h"

namespace {

struct Entry {
    std::string key;
    int type;
};
using List = std::vector<std::shared_ptr<Entry>>;
const std::string& KeyOf(const Entry& e) {
    return e.key;
}
int TypeOf(const Entry& e) {
    return e.type;
}
std::shared_ptr<Entry> Make(std::string key, int type) {
    return std::make_shared<Entry>(Entry{std::move(key), type});
}

}  // namespace

// Whatever happens to the list between two finds, the next find answers from the list as it is:
// never an entry that has left it, always an entry that has joined it, first one first.
TEST(AuthoredListIndex, AFindAfterTheListChangedAnswersFromTheListAsItIsNow) {
    struct Case {
        const char* edit;
        std::function<void(List&)> change;
        std::vector<const char*> keys;  // expected owner of each key in "a", "b", "c", "d": key@index or "-"
        std::vector<std::pair<int, int>> types;  // type, index of the expected entry (-1 none)
    } cases[] = {
        {"nothing", [](List&) {}, {"a@0", "b@1", "c@2", "-"}, {{1, 0}, {2, 1}}},
        {"an entry replaced in place by one with a new key",
         [](List& l) { l[1] = Make("d", 3); },
         {"a@0", "-", "c@2", "d@1"},
         {{2, 2}, {3, 1}}},
        {"an entry replaced in place by another with the same key",
         [](List& l) { l[0] = Make("a", 4); },
         {"a@0", "b@1", "c@2", "-"},
         {{1, -1}, {4, 0}}},
        {"an earlier entry replaced by one repeating a later key",
         [](List& l) { l[0] = Make("c", 2); },
         {"-", "b@1", "c@0", "-"},
         {{1, -1}, {2, 0}}},
        {"two entries swapped",
         [](List& l) { std::swap(l[0], l[2]); },
         {"a@2", "b@1", "c@0", "-"},
         {{1, 2}, {2, 0}}},
        {"an entry removed",
         [](List& l) { l.erase(l.begin()); },
         {"-", "b@0", "c@1", "-"},
         {{1, -1}, {2, 0}}},
        {"an entry emptied", [](List& l) { l[1] = nullptr; }, {"a@0", "-", "c@2", "-"}, {{2, 2}}},
        // The old entry is freed first, so the heap may hand its address to the new one.
        {"an entry freed, then a new one put in its place",
         [](List& l) {
             l[1] = nullptr;
             l[1] = Make("d", 3);
         },
         {"a@0", "-", "c@2", "d@1"},
         {{2, 2}, {3, 1}}},
        {"every entry freed, then the list filled anew",
         [](List& l) {
             l.clear();
             l = {Make("b", 3), Make("a", 2), Make("d", 1)};
         },
         {"a@1", "b@0", "-", "d@2"},
         {{1, 2}, {2, 1}, {3, 0}}},
        {"a duplicate put first",
         [](List& l) { l.insert(l.begin(), Make("b", 5)); },
         {"a@1", "b@0", "c@3", "-"},
         {{5, 0}, {2, 2}}},
        {"the list replaced", [](List& l) { l = {Make("d", 1)}; }, {"-", "-", "-", "d@0"}, {{1, 0}, {2, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        Pellora::AuthoredListIndex<Entry> index("test list", &KeyOf, &TypeOf);
        List list{Make("a", 1), Make("b", 2), Make("c", 2)};
        index.FindKey(list, "a");  // indexed before the change
        c.change(list);
        const char* names[] = {"a", "b", "c", "d"};
        for (size_t k = 0; k < 4; ++k) {
            std::string expected = c.keys[k];
            Entry* found = index.FindKey(list, names[k]);
            if (expected == "-") {
                EXPECT_EQ(found, nullptr) << names[k];
                continue;
            }
            size_t at = std::stoul(expected.substr(expected.find('@') + 1));
            EXPECT_EQ(found, list[at].get()) << names[k];
        }
        for (auto [type, at] : c.types)
            EXPECT_EQ(index.FindType(list, type), at < 0 ? nullptr : list[static_cast<size_t>(at)].get())
                << type;
    }
}
