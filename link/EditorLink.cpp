#include "link/EditorLink.h"

#include "link/Host.h"

namespace NsQ7mira
{
namespace
{
std::unique_ptr<MyTimer>& runningTimer()
{
    static std::unique_ptr<MyTimer> timer;
    return timer;
}
} // namespace

EditorLink::EditorLink (int productIdToUse)
    : productId (productIdToUse)
{
    Host::getInstance();

    auto& timer = runningTimer();
    timer.reset(); // the earlier editor's timer stops before the new one starts
    timer = std::make_unique<MyTimer>();
    timer->start();
}

EditorLink::~EditorLink() { close(); }

void EditorLink::close()
{
    if (closed)
        return;
    closed = true;

    auto* host = Host::getInstance();
    host->saveState();
    host->openDeviceInput (productId, false);
}

MyTimer* EditorLink::getRunningTimer() { return runningTimer().get(); }

} // namespace NsQ7mira
