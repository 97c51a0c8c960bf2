'''A decoder that fails: it raises on the first edge of its line (for the tests).'''
from .pd import Decoder
