/*
 * Measures GPU time per named section with pairs of timestamp queries. Begin and End push and pop
 * nested path segments and add each finished pair to the pending list. Collect waits for the
 * results, adds them to per-path totals and returns the query ids to a free list. NewQuery reuses
 * those ids and generates new ones only when none are free. mAll keeps every id for deletion.
 */
#include "gfx/StageTimes.h"

namespace Gfx
{

StageTimes::~StageTimes()
{
    // Deletion is skipped when the GL function was never loaded.
    if (!mAll.empty() && glDeleteQueries != nullptr)
        glDeleteQueries(GLsizei(mAll.size()), mAll.data());
}

void StageTimes::setOn(bool on)
{
    // Switching either way drops the open and pending queries and all totals.
    mbOn = on;
    for (const Pending& pending : mPending)
    {
        mFree.push_back(pending.begin);
        mFree.push_back(pending.end);
    }
    mPending.clear();
    for (const Open& open : mOpen)
        mFree.push_back(open.query);
    mOpen.clear();
    mPath.clear();
    mTotals.clear();
    mFrames = 0;
}

GLuint StageTimes::NewQuery()
{
    if (mFree.empty())
    {
        GLuint query = 0;
        glGenQueries(1, &query);
        mAll.push_back(query);
        return query;
    }
    const GLuint query = mFree.back();
    mFree.pop_back();
    return query;
}

std::size_t StageTimes::TotalFor(const std::string& path)
{
    for (std::size_t i = 0; i < mTotals.size(); ++i)
        if (mTotals[i].path == path)
            return i;
    mTotals.push_back({path, 0.0, 0});
    return mTotals.size() - 1;
}

void StageTimes::Begin(const std::string& name)
{
    const std::size_t length = mPath.size();
    // Example: "World" plus Begin("Light rendering") gives "World/Light rendering". The stored
    // length 5 lets End cut the path back to "World".
    if (!mPath.empty())
        mPath += '/';
    mPath += name;
    const GLuint query = NewQuery();
    glQueryCounter(query, GL_TIMESTAMP);
    mOpen.push_back({mPath, length, query});
}

void StageTimes::End()
{
    // An End with nothing open does nothing.
    if (mOpen.empty())
        return;
    const Open open = mOpen.back();
    mOpen.pop_back();
    const GLuint query = NewQuery();
    glQueryCounter(query, GL_TIMESTAMP);
    mPending.push_back({TotalFor(open.path), open.query, query});
    mPath.resize(open.pathLength);
}

void StageTimes::Collect()
{
    if (mPending.empty())
        return;
    for (const Pending& pending : mPending)
    {
        GLuint64 begin = 0, end = 0;
        glGetQueryObjectui64v(pending.begin, GL_QUERY_RESULT, &begin);
        glGetQueryObjectui64v(pending.end, GL_QUERY_RESULT, &end);
        Total& total = mTotals[pending.total];
        // Nanoseconds to milliseconds: 2,500,000 becomes 2.5. A pair whose end is not after its
        // begin adds 0 but is still counted.
        total.milliseconds += end > begin ? double(end - begin) * 1e-6 : 0.0;
        ++total.count;
        mFree.push_back(pending.begin);
        mFree.push_back(pending.end);
    }
    mPending.clear();
    ++mFrames;
}

std::vector<StageTimes::Total> StageTimes::TakeTotals(unsigned* frames)
{
    if (frames)
        *frames = mFrames;
    std::vector<Total> totals;
    // The swap leaves the totals empty for the next reading.
    totals.swap(mTotals);
    mFrames = 0;
    return totals;
}

} // namespace Gfx
