// The SQLite store: a job queued once however often it is sent, taken by
// one verifier, finished once with its lap; bests that only get better;
// ranks with ties to the earlier lap; jobs a dead server had taken queued
// again, and one server a database.
#include <gtest/gtest.h>

#include "server/storage.h"
#include "support/scratch_dir.h"

namespace {

struct Store {
    StorageSource source{"laps.db"};
    std::unique_ptr<Storage> s;
    Store() {
        std::string error;
        EXPECT_TRUE(source.prepare(error)) << error;
        s = source.connect();
    }
    long long player(const std::string& name) {
        s->add_player(name, "hash-" + name);
        PlayerRecord p;
        EXPECT_TRUE(s->find_player(name, p));
        return p.id;
    }
    // Queues a job and verifies it as taking `frames` (0: refused).
    JobOutcome lap(long long player_id, const std::string& demo, unsigned long long frames) {
        Job job;
        job.player_id = player_id, job.track = "ring", job.demo = demo;
        long long id = s->enqueue(job, demo);
        Job taken;
        EXPECT_TRUE(s->take_job(taken));
        EXPECT_EQ(taken.id, id);
        JobOutcome o;
        o.status = frames ? 201 : 422;
        o.reason = frames ? "" : "no lap";
        o.frames = frames;
        s->finish_job(taken, o, "ghost of " + demo);
        return s->outcome(id);
    }
};

TEST(SqliteStorage, AJobIsQueuedOnceAndDoneOnce) {
    ScratchDir dir;
    Store st;
    long long ann = st.player("ann");
    EXPECT_FALSE(st.s->add_player("ann", "another"));   // the name is taken
    Job job;
    job.player_id = ann, job.track = "ring", job.demo = "1 +up\n";
    long long id = st.s->enqueue(job, "d1");
    EXPECT_EQ(st.s->enqueue(job, "d1"), id);
    EXPECT_EQ(st.s->queued(), 1);
    EXPECT_EQ(st.s->outcome(id).status, 0);
    Job taken, none;
    ASSERT_TRUE(st.s->take_job(taken));
    EXPECT_EQ(taken.demo, "1 +up\n");
    EXPECT_EQ(taken.claimed_frames, -1);
    EXPECT_FALSE(st.s->take_job(none));   // no other verifier takes it
    JobOutcome o;
    o.status = 201, o.frames = 69;
    st.s->finish_job(taken, o, "ghost");
    EXPECT_GT(o.lap_id, 0);
    JobOutcome again = o;
    st.s->finish_job(taken, again, "ghost");   // finished already: nothing more
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(st.s->outcome(id).lap_id, o.lap_id);
    std::string ghost;
    EXPECT_TRUE(st.s->ghost(o.lap_id, ghost));
    EXPECT_EQ(ghost, "ghost");
    EXPECT_EQ(st.s->board("ring", 10).size(), 1u);
    EXPECT_EQ(st.s->queued(), 0);
}

TEST(SqliteStorage, BestsOnlyGetBetterAndTiesGoToTheEarlierLap) {
    ScratchDir dir;
    Store st;
    long long ann = st.player("ann"), bob = st.player("bob"), cy = st.player("cy");
    JobOutcome a1 = st.lap(ann, "a1", 80);
    JobOutcome b1 = st.lap(bob, "b1", 70);
    JobOutcome a2 = st.lap(ann, "a2", 90);   // worse: ann's best stays
    JobOutcome c1 = st.lap(cy, "c1", 70);   // ties bob, later
    JobOutcome refused = st.lap(cy, "c2", 0);
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.lap_id, 0);
    std::vector<BoardRow> rows = st.s->board("ring", 10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].player, "bob");
    EXPECT_EQ(rows[1].player, "cy");
    EXPECT_EQ(rows[2].player, "ann");
    EXPECT_EQ(rows[2].lap_id, a1.lap_id);
    EXPECT_EQ(st.s->rank_of(b1.lap_id), 1);
    EXPECT_EQ(st.s->rank_of(c1.lap_id), 2);
    EXPECT_EQ(st.s->rank_of(a2.lap_id), 3);   // its place among the others' bests
    EXPECT_EQ(st.s->board("ring", 1).size(), 1u);
    EXPECT_TRUE(st.s->board("other", 10).empty());
}

TEST(SqliteStorage, ADeadServersJobsAreQueuedAgainAndOneServerHoldsADatabase) {
    ScratchDir dir;
    long long id;
    {
        Store st;
        Job job;
        job.player_id = st.player("ann"), job.track = "ring", job.demo = "d";
        id = st.s->enqueue(job, "d");
        Job taken;
        ASSERT_TRUE(st.s->take_job(taken));   // and then the server dies
        StorageSource second("laps.db");
        std::string error;
        EXPECT_FALSE(second.prepare(error));
        EXPECT_NE(error.find("another server uses this database"), std::string::npos) << error;
    }
    Store restarted;
    Job taken;
    ASSERT_TRUE(restarted.s->take_job(taken));
    EXPECT_EQ(taken.id, id);
}

}   // namespace
