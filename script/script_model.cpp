#include "script/script_model.h"

#include <algorithm>

namespace encoder {

EditList::Node::~Node()
{
    std::shared_ptr<const Node> next = std::move(previous);
    // Taking each sole-owned node's link before it dies keeps its destructor from going further.
    while (next && next.use_count() == 1)
        next = std::move(next->previous);
}

EditList EditList::With(Edit edit) const
{
    EditList list;
    list.last_ = std::make_shared<const Node>(std::move(edit), last_);
    list.size_ = size_ + 1;
    return list;
}

std::vector<std::reference_wrapper<const Edit>> EditList::InOrder() const
{
    std::vector<std::reference_wrapper<const Edit>> edits;
    edits.reserve(size_);
    for (const Node* node = last_.get(); node; node = node->previous.get())
        edits.push_back(std::cref(node->edit));
    std::reverse(edits.begin(), edits.end());
    return edits;
}

}  // namespace encoder
