"""Objects that refuse attributes they do not have: a misspelt setting raises instead of
becoming a new attribute that nothing reads."""

from __future__ import annotations

import difflib


def _public_names(kind: type) -> list[str]:
    return sorted({n for c in kind.__mro__ for n in vars(c) if not n.startswith("_")})


class Strict:
    """Assignment only to the names the class defines (its properties and attributes); its
    own state is set through object.__setattr__ in __init__."""

    __slots__ = ("__weakref__",)

    def __setattr__(self, name: str, value: object) -> None:
        if name.startswith("_") or not hasattr(type(self), name):
            known = _public_names(type(self))
            near = difflib.get_close_matches(name, known, n=1)
            hint = f"; did you mean {near[0]!r}?" if near else f"; it has {', '.join(known)}"
            raise AttributeError(f"{type(self).__name__} has no attribute {name!r}{hint}",
                                 name=name, obj=self)
        object.__setattr__(self, name, value)
