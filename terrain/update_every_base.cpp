/*
 * Runs UpdateEvery on one repeating timer while enabled.
 */
#include "terrain/update_every_base.h"

#include "engine/base/log.h"

void UpdateEveryBase::OnEnable() {
    CancelInvoke(kTimer);
    // Written as a negation so that a NaN period fails too.
    if (!(updateEvery > 0.0f)) {
        LOG_ERROR("UpdateEveryBase on '" << name() << "': period " << updateEvery << " s is not positive");
        return;
    }
    InvokeRepeating(kTimer, [this] { UpdateEvery(); }, 0.0f, updateEvery);
}

void UpdateEveryBase::OnDisable() { CancelInvoke(kTimer); }
