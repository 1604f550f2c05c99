// Parameter lists for tests, built from tokens.
#ifndef VORN_TEST_OBJECTS_H
#define VORN_TEST_OBJECTS_H

#include "vorn4/vorn4.h"

#include <string>
#include <vector>

namespace vorn_test {

// A new list of the tokens, in order; the caller frees it with free_list.
paralist *make_list(const std::vector<std::string> &tokens);
// Frees every node of a list.
void free_list(paralist *list);
// The parameter texts of a list, in order.
std::vector<std::string> tokens_of(const paralist *list);

// A list built from tokens, freed on scope exit (with whatever the code under test linked on).
class ParamList {
public:
    explicit ParamList(const std::vector<std::string> &tokens) : head(make_list(tokens)) {}
    ~ParamList() { free_list(head); }
    ParamList(const ParamList &) = delete;
    ParamList &operator=(const ParamList &) = delete;

    // Node i of the list, counted from 0; it must exist.
    paralist *node(int i) const;
    std::vector<std::string> texts() const { return tokens_of(head); }

    paralist *head;
};

}  // namespace vorn_test

#endif
