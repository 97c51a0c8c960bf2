'''A decoder that fails on purpose (for the tests): on the first edge of its line it raises,
or, with mode=hang, never returns.'''
from .pd import Decoder
