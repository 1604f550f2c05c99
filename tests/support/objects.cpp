#include "support/objects.h"

#include "core/vorn_internal.h"

#include <string.h>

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

const VORN_LIST *registry_row(const char *id) {
    for (const VORN_LIST *row = vorn_get_list_ref(); row->id; ++row)
        if (strcmp(row->id, id) == 0) return row;
    return nullptr;
}

void expect_description_texts(const std::vector<DescriptionText> &rows) {
    for (const DescriptionText &r : rows) {
        const VORN_LIST *row = registry_row(r.id);
        ASSERT_NE(row, nullptr) << r.id;
        EXPECT_STREQ(*row->descr, r.text);
        VORN P = row->vorn(nullptr);
        ASSERT_NE(P, nullptr);
        EXPECT_STREQ(P->descr, r.text);
        P->pfree(P);
    }
}

}  // namespace vorn_test
