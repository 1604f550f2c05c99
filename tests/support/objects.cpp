#include "support/objects.h"

namespace vorn_test {

paralist *make_list(const std::vector<std::string> &tokens) {
    paralist *head = nullptr, **tail = &head;
    for (const std::string &t : tokens) {
        std::vector<char> text(t.begin(), t.end());
        text.push_back('\0');
        *tail = vorn_mkparam(text.data());
        tail = &(*tail)->next;
    }
    return head;
}

void free_list(paralist *list) {
    while (list) {
        paralist *next = list->next;
        vorn_dalloc(list);
        list = next;
    }
}

std::vector<std::string> tokens_of(const paralist *list) {
    std::vector<std::string> out;
    for (; list; list = list->next) out.emplace_back(list->param);
    return out;
}

paralist *ParamList::node(int i) const {
    paralist *p = head;
    while (i-- > 0) p = p->next;
    return p;
}

}  // namespace vorn_test
