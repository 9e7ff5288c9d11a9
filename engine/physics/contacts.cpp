// Contact reports: touching pairs found after each step are compared with the step before
// (enter, stay, exit) and handed to the listeners of both sides.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/errors.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact_listener.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ck {

const ContactPoint& Collision::GetContact(int index) const {
    // Checked while the index is still signed; cast first, -1 would become a huge position.
    if (index < 0 || index >= ContactCount())
        throw IndexOutOfRangeError("Collision contact index out of range.");
    return contacts[static_cast<std::size_t>(index)];
}

namespace physics_detail {
namespace {

// Keeps the component beside its listener interface, because ContactListener is no Component and
// the liveness checks before a call need one.
void CollectListeners(const Entity& e, std::vector<ListenerRef>& out) {
    for (const auto& c : e.Components()) {
        if (auto* l = ComponentCast<ContactListener>(c.get()))
            out.push_back(ListenerRef{c.get(), l});
    }
}

// The velocity of a collider's material at a point as the step began (a kinematic body's
// is the one its move gives it during the step).
Vector3 PointVelocity(const Collider* c, const Vector3& point) {
    const ColliderState& s = State(*c);
    if (!s.body)
        return Vector3(0.0f);
    const BodyState& b = State(*s.body);
    if (!b.created)
        return Vector3(0.0f);
    // The offset is taken from the centre of mass, as the body's linear velocity is the velocity
    // of that point.
    btVector3 rel = ToBt(point) - b.rb->getCenterOfMassPosition();
    if (b.kinematic)
        return ToGlm(b.rb->getVelocityInLocalPoint(rel));
    // Linear velocity plus spin times offset: a spin of (0, 0, 2) at offset (1, 0, 0) adds (0, 2,
    // 0). The saved values are used because the solver has already changed the body's own
    // velocity; a ball stopped by the ground would report no impact speed.
    return ToGlm(b.preLinear + b.preAngular.cross(rel));
}

using TriggerCall = void (ContactListener::*)(Collider&);
using CollisionCall = void (ContactListener::*)(const Collision&);

// The raw listener pointer may dangle once its component dies, so it is used only after the weak
// reference beside it still finds the component.
struct LiveListener {
    RefBase ref;
    ContactListener* listener;
};

// A copy of the list to deliver from: a callback may add or destroy listeners. The copies
// are kept for reuse, one per depth of delivery (a callback that removes a collider has its
// exit delivered inside it): a crowd of triggers sends thousands of events a step, and a
// fresh list for each would allocate all the time.
class Snapshot {
  public:
    explicit Snapshot(const std::vector<ListenerRef>& list) {
        // depth_ counts the snapshots alive now, so the pool grows just when deliveries nest
        // deeper than before. The lists sit behind unique_ptr so that this growth does not move a
        // list an outer delivery is walking.
        if (depth_ == pool_.size())
            pool_.push_back(std::make_unique<std::vector<LiveListener>>());
        list_ = pool_[depth_++].get();
        list_->clear();
        for (const ListenerRef& l : list)
            list_->push_back(LiveListener{RefBase(l.component), l.listener});
    }
    // Relies on snapshots ending in the reverse order of their making, as locals do; otherwise
    // depth_ would point at a list still in use. Clearing drops the weak references and keeps the
    // capacity.
    ~Snapshot() {
        list_->clear();
        --depth_;
    }
    // A copy would lower depth_ a second time when it ends.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    const std::vector<LiveListener>& List() const { return *list_; }

  private:
    static inline std::vector<std::unique_ptr<std::vector<LiveListener>>> pool_;
    static inline std::size_t depth_ = 0;
    std::vector<LiveListener>* list_ = nullptr;
};

// Asked right before each call and not when the list is copied, since an earlier callback may have
// disabled or destroyed a later listener.
bool Hears(const Component& c) {
    return c.IsActiveAndEnabled() && !c.IsDestroyPending() && !c.GetEntity().IsDestroyPending();
}

// One loop serves both kinds of report: Arg becomes Collider for triggers and const Collision for
// collisions, matching the method pointer passed in.
template <class Call, class Arg>
void Send(const std::vector<LiveListener>& listeners, Call call, Arg& arg) {
    for (const LiveListener& l : listeners) {
        auto* c = static_cast<Component*>(l.ref.GetObject());
        if (!c || !Hears(*c))
            continue;
        Engine::Guard(c, [&] { (l.listener->*call)(arg); });
    }
}

}  // namespace

// The cached list holds while no listener has been made or destroyed anywhere and the collider is
// still on the same body. The reference returned is to the cache itself, which a later call may
// refill, so it must be copied before any callback runs.
const std::vector<ListenerRef>& WorldImpl::ListenersOf(ColliderState& s) {
    if (s.listenersKnown && s.listenerGeneration == ContactListener::Generation() &&
        s.listenerBody == s.body) {
        return s.listeners;
    }
    s.listeners.clear();
    const Entity& own = s.self->GetEntity();
    CollectListeners(own, s.listeners);
    // When the body sits on the collider's own entity its listeners are already in the list;
    // collecting them again would deliver each report twice.
    if (s.body && &s.body->GetEntity() != &own)
        CollectListeners(s.body->GetEntity(), s.listeners);
    s.listenerGeneration = ContactListener::Generation();
    s.listenerBody = s.body;
    s.listenersKnown = true;
    return s.listeners;
}

// Notes that two colliders touch in this step and makes one event per pair, however many manifolds
// report it. A pair already on record becomes a Stay and a new one an Enter; the stamp marks it as
// seen, which is how GatherContacts later finds the pairs that ended.
void WorldImpl::Touch(Collider* c0, Collider* c1, const btPersistentManifold* manifold,
                      const SyntheticContact* synthetic) {
    if (c0 == c1)
        return;
    ColliderState* s0 = &State(*c0);
    ColliderState* s1 = &State(*c1);
    if (!s0->registered || !s1->registered)
        return;
    // Pairs nobody listens to cost nothing more.
    if (ListenersOf(*s0).empty() && ListenersOf(*s1).empty())
        return;
    SyntheticContact synth;
    if (synthetic)
        synth = *synthetic;
    // The lower id goes first so that both orders reach one record: ids 7 and 3 give 3 in the
    // upper half of the key and 7 in the lower. The synthetic normal points toward side A, so it
    // turns with the swap. Manifolds need no such turn, as BuildRecord checks which body is which.
    if (s0->id > s1->id) {
        std::swap(c0, c1);
        std::swap(s0, s1);
        synth.normalTowardA = -synth.normalTowardA;
    }
    std::uint64_t key = (static_cast<std::uint64_t>(s0->id) << 32) | s1->id;
    ContactPhase phase = ContactPhase::Stay;
    std::uint32_t slot;
    if (std::uint32_t* found = pairIndex.Find(key)) {
        slot = *found;
        PairRecord& rec = pairs[slot];
        if (rec.stamp == stamp) {
            // Another manifold of a pair already seen this step.
            ContactEvent& e = events[static_cast<std::size_t>(rec.event)];
            // An event keeps up to four manifolds; points of further ones do not reach its record.
            if (manifold && e.manifoldCount < 4)
                e.manifolds[e.manifoldCount++] = manifold;
            // A synthetic contact is taken only while the event has no manifold and no earlier
            // synthetic one, so measured points come first.
            if (synthetic && !e.hasSynthetic && e.manifoldCount == 0) {
                e.hasSynthetic = true;
                e.synthetic = synth;
            }
            return;
        }
        rec.stamp = stamp;
    } else {
        phase = ContactPhase::Enter;
        // Slots of ended pairs are reused, so the table grows only when none is free.
        if (!freePairs.empty()) {
            slot = freePairs.back();
            freePairs.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(pairs.size());
            pairs.emplace_back();
        }
        PairRecord& rec = pairs[slot];
        rec.key = key;
        rec.a = c0;
        rec.b = c1;
        rec.stamp = stamp;
        // Tells this use of the slot from a later one. If a callback ends the pair and the slot is
        // taken again, Deliver sees another serial and drops the old event.
        rec.serial = ++serial;
        rec.trigger = s0->trigger || s1->trigger;
        rec.used = true;
        pairIndex.Insert(key, slot);
        // Both colliders list the slot, so TakeExits can end a leaving collider's pairs without
        // searching the whole table.
        s0->pairs.push_back(slot);
        s1->pairs.push_back(slot);
    }
    PairRecord& rec = pairs[slot];
    // Lets a further manifold of the same step find this event. The index means something only
    // while the record's stamp is current, because events is cleared at each gathering.
    rec.event = static_cast<std::int32_t>(events.size());
    ContactEvent& e = events.emplace_back();
    e.phase = phase;
    e.trigger = rec.trigger;
    e.slot = slot;
    e.serial = rec.serial;
    e.a = Ref<Collider>(c0);
    e.b = Ref<Collider>(c1);
    if (manifold)
        e.manifolds[e.manifoldCount++] = manifold;
    if (synthetic) {
        e.hasSynthetic = true;
        e.synthetic = synth;
    }
}

// Marks with user index 1 the Bullet objects that host a collider with listeners, so
// GatherContacts can pass over other manifolds cheaply. All marks are cleared before any is set:
// colliders can share a host, and one without listeners must not wipe the mark of another.
void WorldImpl::RefreshInterest() {
    interestDirty = false;
    interestGeneration = ContactListener::Generation();
    for (BodyState* b : bodies)
        b->rb->setUserIndex(0);
    for (ColliderState* s : colliders) {
        if (s->object)
            s->object->setUserIndex(0);
    }
    interested = 0;
    for (ColliderState* s : colliders) {
        if (s->host && !ListenersOf(*s).empty()) {
            const_cast<btCollisionObject*>(s->host)->setUserIndex(1);
            // Counts colliders, not hosts: two listened-to colliders on one body add two.
            ++interested;
        }
    }
}

// Builds the event list of the step just made. The scan for exits has to stay last: a pair counts
// as ended when it still carries an old stamp, so whatever calls Touch must be finished by then.
void WorldImpl::GatherContacts() {
    ++stamp;
    events.clear();
    if (interestDirty || interestGeneration != ContactListener::Generation())
        RefreshInterest();
    // With no listeners the manifolds are skipped, yet the scan below still runs and ends pairs
    // recorded while somebody was listening.
    int count = interested > 0 ? dispatcher.getNumManifolds() : 0;
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Nobody listens to either side: nothing to report or to end.
        if (m->getBody0()->getUserIndex() <= 0 && m->getBody1()->getUserIndex() <= 0)
            continue;
        int points = m->getNumContacts();
        // Bullet also keeps points whose surfaces are still slightly apart, so a manifold alone
        // does not prove a touch. One point within the tolerance does.
        const btManifoldPoint* touching = nullptr;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() <= kTouchTolerance) {
                touching = &p;
                break;
            }
        }
        if (!touching)
            continue;
        auto* i0 = static_cast<const PhysObject*>(m->getBody0()->getUserPointer());
        auto* i1 = static_cast<const PhysObject*>(m->getBody1()->getUserPointer());
        if (!i0 || !i1 || i0->kind == ObjectKind::Query || i1->kind == ObjectKind::Query)
            continue;
        // An object may carry several colliders; the index stored in the contact point picks the
        // one that was hit.
        Collider* c0 = i0->At(touching->m_index0);
        Collider* c1 = i1->At(touching->m_index1);
        if (c0 && c1)
            Touch(c0, c1, m, nullptr);
    }
    SweepFastBodies();
    for (std::uint32_t slot = 0; slot < pairs.size(); ++slot) {
        PairRecord& rec = pairs[slot];
        if (!rec.used || rec.stamp == stamp)
            continue;
        ContactEvent& e = events.emplace_back();
        e.phase = ContactPhase::Exit;
        e.trigger = rec.trigger;
        // Both references are taken before RemovePair blanks the record. The removal leaves the
        // size of pairs alone, so the loop can go on.
        e.a = Ref<Collider>(rec.a);
        e.b = Ref<Collider>(rec.b);
        RemovePair(slot);
    }
}

// Forgets a pair on both sides and frees its slot. The record holds plain pointers that are
// followed here, so a collider's pairs must be removed before its state goes away.
void WorldImpl::RemovePair(std::uint32_t slot) {
    PairRecord& rec = pairs[slot];
    if (!rec.used)
        return;
    auto unlink = [slot](Collider* c) {
        std::vector<std::uint32_t>& list = State(*c).pairs;
        auto it = std::find(list.begin(), list.end(), slot);
        // Order in the list does not matter, so the last entry fills the gap: taking 4 out of {4,
        // 9, 6} leaves {6, 9}.
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    };
    unlink(rec.a);
    unlink(rec.b);
    // The key has to be erased before the record is reset, or the index would keep an entry for a
    // free slot.
    pairIndex.Erase(rec.key);
    rec = PairRecord{};
    freePairs.push_back(slot);
}

// Ends all pairs of one collider and returns their exits to the caller instead of queueing them in
// events. The records are built here, while both colliders can still be reached. The loop ends
// because RemovePair takes the slot out of s.pairs.
std::vector<ContactEvent> WorldImpl::TakeExits(ColliderState& s) {
    std::vector<ContactEvent> exits;
    exits.reserve(s.pairs.size());
    while (!s.pairs.empty()) {
        std::uint32_t slot = s.pairs.back();
        const PairRecord& rec = pairs[slot];
        ContactEvent e;
        e.phase = ContactPhase::Exit;
        e.trigger = rec.trigger;
        e.a = Ref<Collider>(rec.a);
        e.b = Ref<Collider>(rec.b);
        BuildRecords(e);
        exits.push_back(std::move(e));
        RemovePair(slot);
    }
    return exits;
}

// Fills one side's view of the contact. The record is reset first and stays empty when either
// collider is gone.
void WorldImpl::BuildRecord(const ContactEvent& e, bool sideA, Collision& out) {
    Collider* self = sideA ? e.a.TryGet() : e.b.TryGet();
    Collider* other = sideA ? e.b.TryGet() : e.a.TryGet();
    out = Collision{};
    if (!self || !other)
        return;
    const ColliderState& os = State(*other);
    out.collider = Ref<Collider>(other);
    out.entity = Ref<Entity>(&other->GetEntity());
    out.rigidbody = Ref<Rigidbody>(os.body);
    const btCollisionObject* selfHost = State(*self).host;
    Vector3 sum(0.0f);
    for (int m = 0; m < e.manifoldCount; ++m) {
        const btPersistentManifold* man = e.manifolds[m];
        bool selfIs0 = man->getBody0() == selfHost;
        for (int j = 0; j < man->getNumContacts(); ++j) {
            const btManifoldPoint& p = man->getContactPoint(j);
            if (p.getDistance() > kTouchTolerance)
                continue;
            ContactPoint cp;
            Vector3 onB = ToGlm(p.m_normalWorldOnB);  // from body 1 toward body 0
            // Already points toward this side when it is body 0; as body 1 it has to be flipped.
            cp.normal = selfIs0 ? onB : -onB;
            cp.point = ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            cp.separation = p.getDistance();
            cp.thisCollider = Ref<Collider>(self);
            cp.otherCollider = Ref<Collider>(other);
            // Sums the impulses along the normals; friction is not in this value. Two points with
            // impulses 3 and 2 and an upward normal give (0, 5, 0).
            out.impulse += cp.normal * p.getAppliedImpulse();
            sum += cp.point;
            out.contacts.push_back(std::move(cp));
        }
    }
    // Used when no manifold gave a touching point. Separation and impulse keep their zero
    // defaults, as nothing was measured.
    if (out.contacts.empty() && e.hasSynthetic) {
        ContactPoint cp;
        cp.point = e.synthetic.point;
        cp.normal = sideA ? e.synthetic.normalTowardA : -e.synthetic.normalTowardA;
        cp.thisCollider = Ref<Collider>(self);
        cp.otherCollider = Ref<Collider>(other);
        sum = cp.point;
        out.contacts.push_back(std::move(cp));
    }
    if (!out.contacts.empty()) {
        // Taken at the mean of the contact points. For a ball falling at (0, -5, 0) on static
        // ground this is 0 - (0, -5, 0) = (0, 5, 0). The check above also avoids dividing by zero
        // for exits, which have no contacts.
        Vector3 at = sum / static_cast<float>(out.contacts.size());
        out.relativeVelocity = PointVelocity(other, at) - PointVelocity(self, at);
    }
}

void WorldImpl::BuildRecords(ContactEvent& e) {
    if (e.trigger)
        return;
    Collider* a = e.a.TryGet();
    Collider* b = e.b.TryGet();
    if (!a || !b)
        return;
    // Remembers which sides got a record, so that a listener added between building and delivery
    // is not handed an empty one.
    e.haveA = !ListenersOf(State(*a)).empty();
    e.haveB = !ListenersOf(State(*b)).empty();
    if (e.haveA)
        BuildRecord(e, true, e.forA);
    if (e.haveB)
        BuildRecord(e, false, e.forB);
}

// Hands one event to both sides in turn. For the collider passed as leaving, the given list
// replaces the usual lookup.
void WorldImpl::Deliver(ContactEvent& e, const Collider* leaving,
                        const std::vector<ListenerRef>* leavingListeners) {
    // Asked again for each side, because a callback on the first may end the pair and make an
    // Enter or Stay untrue for the second. Exits pass, since their pair is removed before they are
    // delivered.
    auto valid = [&] {
        if (e.phase == ContactPhase::Exit)
            return true;
        const PairRecord& rec = pairs[e.slot];
        return rec.used && rec.serial == e.serial;
    };
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? e.a.TryGet() : e.b.TryGet();
        Collider* other = side == 0 ? e.b.TryGet() : e.a.TryGet();
        if (!self || !valid())
            continue;
        ColliderState& s = State(*self);
        if (!s.self)
            continue;
        const Snapshot snapshot(self == leaving && leavingListeners ? *leavingListeners
                                                                    : ListenersOf(s));
        const std::vector<LiveListener>& listeners = snapshot.List();
        if (listeners.empty())
            continue;
        if (e.trigger) {
            // Trigger callbacks take the other collider by reference, so there is no call once it
            // is gone. Collision records hold weak references and can still be delivered.
            if (!other)
                continue;
            TriggerCall call = e.phase == ContactPhase::Enter  ? &ContactListener::OnTriggerEnter
                               : e.phase == ContactPhase::Stay ? &ContactListener::OnTriggerStay
                                                               : &ContactListener::OnTriggerExit;
            Send(listeners, call, *other);
        } else {
            const Collision& record = side == 0 ? e.forA : e.forB;
            if (!(side == 0 ? e.haveA : e.haveB))
                continue;
            CollisionCall call = e.phase == ContactPhase::Enter ? &ContactListener::OnCollisionEnter
                                 : e.phase == ContactPhase::Stay
                                     ? &ContactListener::OnCollisionStay
                                     : &ContactListener::OnCollisionExit;
            Send(listeners, call, record);
        }
    }
}

void WorldImpl::DeliverAll() {
    if (events.empty())
        return;
    // All records are finished before the first callback: they read Bullet's manifolds through raw
    // pointers, and a callback that removes a collider can free those.
    for (ContactEvent& e : events)
        BuildRecords(e);
    // Move them out: a callback may run queries, and a nested step never happens, but
    // removals during delivery must not see these as the current step's events.
    std::vector<ContactEvent> batch = std::move(events);
    events.clear();
    for (ContactEvent& e : batch) {
        if (e.trigger)
            Deliver(e);
    }
    for (ContactEvent& e : batch) {
        if (!e.trigger)
            Deliver(e);
    }
    // Emptied before it is handed back, so that events regains the buffer for the next step
    // without the old entries.
    batch.clear();
    if (events.capacity() < batch.capacity())
        events = std::move(batch);
}

}  // namespace physics_detail
}  // namespace ck
