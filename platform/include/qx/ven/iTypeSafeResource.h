// Resource library: the typed face of a pool, followed by the resource itself, a plain pointer to a
// primitive the pool does not own (null when the board lacks it).
#pragma once

namespace nQXVEN120 {

template <class T> class iTypeSafeResource;

template <class T> class iTypeSafeResource<T*> {
public:
    virtual ~iTypeSafeResource() = default;

    T* getResource() const { return resource_; }

protected:
    explicit iTypeSafeResource(T* resource) : resource_(resource) {}
    iTypeSafeResource(const iTypeSafeResource&) = delete;
    iTypeSafeResource& operator=(const iTypeSafeResource&) = delete;

    T* resource_;
};

}  // namespace nQXVEN120
