/*
 * Keeps teardowns on a linked stack: registration pushes at the head and the run pops from it.
 */
#include "yqMain/exitList.h"

#include <qx/dub/memory.h>

namespace {
tExitNode* gExitList = nullptr;
}

std::int32_t registerExitHandler(tTeardown function, void* argument, tExitNode*& head) {
    auto* node = static_cast<tExitNode*>(_memNewUsingCRT(sizeof(tExitNode), 4, nullptr));
    if (node == nullptr) return -1;
    node->next = head;
    node->function = function;
    node->argument = argument;
    head = node;
    return 0;
}

void runExitList(tExitNode*& head) {
    while (head != nullptr) {
        tExitNode* node = head;
        // Unlinked before the call, so a handler that the teardown registers becomes the new head
        // and runs next. The node is freed only afterwards, since the call reads its function and
        // argument.
        head = node->next;
        node->function(node->argument);
        _memDelete(node);
    }
}

tExitNode*& moduleExitList() { return gExitList; }

std::size_t exitListDepth() {
    std::size_t depth = 0;
    for (const tExitNode* node = gExitList; node != nullptr; node = node->next) ++depth;
    return depth;
}
